#include "tools/edit/page_assets.h"

#include <cstdint>

namespace glyphpak::edit {

namespace {

constexpr int icon_size = 16;
// Drawn as the editor's own fonts are: one row of "." and "#" per pixel row, top first.
constexpr const char* icon_rows[icon_size] = {
    "................", "................", "................", "....#######.....",
    "...##.....##....", "..##.......##...", "..##.......##...", "..##.......##...",
    "...##.....###...", "....#######.##..", "............##..", "...........##...",
    "..##......##....", "...########.....", "................", "................",
};

void put_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

} // namespace

std::string favicon_bytes() {
    constexpr std::uint32_t pixel_bytes = icon_size * icon_size * 4;
    constexpr std::uint32_t mask_bytes = icon_size * 4; // one bit a pixel, rows of 32 bits
    constexpr std::uint32_t image_bytes = 40 + pixel_bytes + mask_bytes;
    std::string out;
    put_le(out, 0, 2); // icon directory: reserved, type 1 (icon), one image
    put_le(out, 1, 2);
    put_le(out, 1, 2);
    out += static_cast<char>(icon_size); // directory entry: width, height, no palette
    out += static_cast<char>(icon_size);
    put_le(out, 0, 2);
    put_le(out, 1, 2);  // planes
    put_le(out, 32, 2); // bits per pixel
    put_le(out, image_bytes, 4);
    put_le(out, 22, 4); // the image follows the 6 + 16 bytes above
    put_le(out, 40, 4); // bitmap header; an icon's height counts the mask too
    put_le(out, icon_size, 4);
    put_le(out, 2 * icon_size, 4);
    put_le(out, 1, 2);
    put_le(out, 32, 2);
    put_le(out, 0, 4);
    put_le(out, pixel_bytes + mask_bytes, 4);
    put_le(out, 0, 4);
    put_le(out, 0, 4);
    put_le(out, 0, 4);
    put_le(out, 0, 4);
    for (int y = icon_size - 1; y >= 0; --y) { // bottom row first, blue green red alpha
        for (int x = 0; x < icon_size; ++x) {
            const bool ink = icon_rows[y][x] == '#';
            put_le(out, ink ? 0xFF202020u : 0xFFF4F0E8u, 4);
        }
    }
    out.append(mask_bytes, '\0');
    return out;
}

} // namespace glyphpak::edit
