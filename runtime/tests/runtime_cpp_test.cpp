// The runtime's header from C++: a C++ firmware includes it as it stands and calls the decoder
// (compiled as C) through its C linkage. The package is the smallest one with a font: the 18-byte
// block of two capitals at index 1, 536 bytes in all.
#include "glyphpak_font.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::array<std::uint8_t, 536> one_font_package() {
    std::array<std::uint8_t, 536> bytes{};
    const std::uint8_t header[] = {0x1B, 0x45, 0x12, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00};
    const std::uint8_t block[] = {0x03, 0x41, 0x42, 0x05, 0x08, 0x00, 0x0D, 0x00, 0x03,
                                  0x01, 0x02, 0x05, 0x07, 0x04, 0x01, 0x03, 0x0D, 0x07};
    std::memcpy(bytes.data(), header, sizeof header);
    std::memcpy(bytes.data() + 518, block, sizeof block);
    return bytes;
}

struct picture {
    std::array<std::string, 3> rows{std::string(10, '.'), std::string(10, '.'),
                                    std::string(10, '.')};
};

int failures = 0;

void expect(bool condition, const char* what) {
    if (!condition) {
        std::printf("runtime_cpp_test: check failed: %s\n", what);
        ++failures;
    }
}

} // namespace

int main() {
    const auto bytes = one_font_package();
    glyphpak_package package;
    glyphpak_font font;
    expect(glyphpak_open(&package, bytes.data(), bytes.size()) == 0, "open");
    expect(glyphpak_find_font(&package, 1, &font) == 0, "find font 1");
    expect(glyphpak_find_font(&package, 2, &font) == GLYPHPAK_E_NO_FONT, "font 2 is empty");

    glyphpak_glyph glyph;
    expect(glyphpak_find_glyph(&font, 'B', &glyph) == 0 && glyph.width == 4, "B is 4 wide");
    expect(glyphpak_pixel(&glyph, 3, 1) && !glyphpak_pixel(&glyph, 1, 1), "B row 1 is #.##");

    // A monospaced cell is 5 wide: B starts at 5 + 0 spacing.
    expect(glyphpak_text_width(&font, "AB", 2, 0) == 10, "width of AB");
    picture drawn;
    glyphpak_draw_text(
        &font, "AB", 2, 0, 0, 0,
        [](void* context, int x, int y) {
            static_cast<picture*>(context)
                ->rows.at(static_cast<std::size_t>(y))
                .at(static_cast<std::size_t>(x)) = '#';
        },
        &drawn);
    expect(drawn.rows[0] == ".#...##...", "row 0");
    expect(drawn.rows[1] == "#.#..#.##.", "row 1");
    expect(drawn.rows[2] == "###..###..", "row 2");
    expect(std::string(glyphpak_error_text(GLYPHPAK_E_NO_GLYPH)) == "no glyph for this character",
           "error text");
    if (failures == 0) {
        std::printf("runtime_cpp_test: all checks passed\n");
    }
    return failures == 0 ? 0 : 1;
}
