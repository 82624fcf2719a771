/*
 * Turns a picture into terminal text, either one character per pixel or one block character per
 * two rows, reading pixels from the top left and ending each line with a newline.
 */
#include "glyphpak/render/terminal.h"

#include "glyphpak/definition/format.h"

#include <string_view>

namespace glyphpak {
namespace {

// Indexed by (upper pixel) | (lower pixel) << 1, in UTF-8.
constexpr std::string_view half_block_cells[4] = {
    " ",            // neither
    "\xE2\x96\x80", // U+2580 upper half block
    "\xE2\x96\x84", // U+2584 lower half block
    "\xE2\x96\x88", // U+2588 full block
};

} // namespace

std::string terminal_rows(const bitmap& picture) {
    std::string text;
    text.reserve((static_cast<std::size_t>(picture.width) + 1) * picture.height);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            text += pixel_character(picture.pixel(x, y));
        }
        text += '\n';
    }
    return text;
}

std::string terminal_half_blocks(const bitmap& picture) {
    std::string text;
    for (std::uint32_t y = 0; y < picture.height; y += 2) {
        // With height 5 the third line starts at y = 4 and has no row below it; reading row 5
        // would run past the picture's bits.
        const bool has_lower = y + 1 < picture.height;
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const unsigned upper = picture.pixel(x, y) ? 1 : 0;
            // The lower pixel counts 2, so ink only below selects entry 2 and ink in both entry 3.
            const unsigned lower = has_lower && picture.pixel(x, y + 1) ? 2 : 0;
            text += half_block_cells[upper | lower];
        }
        text += '\n';
    }
    return text;
}

} // namespace glyphpak
