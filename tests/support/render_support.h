// Font blocks written out byte by byte for the rendering tests, and pictures as rows of "#" and
// ".", so that an expected picture reads like the definition file it came from.
#pragma once

#include "glyphpak/package/font_view.h"
#include "glyphpak/render/bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glyphpak::test {

// Height 3, codes 65 and 66, monospaced, maximum width 5:
//   65 ".#." "#.#" "###"      66 "##.." "#.##" "###."
inline const std::vector<std::uint8_t> two_glyph_block = {
    0x03, 0x41, 0x42, 0x05, 0x08, 0x00, 0x0D, 0x00, 0x03,
    0x01, 0x02, 0x05, 0x07, 0x04, 0x01, 0x03, 0x0D, 0x07,
};

// Height 2, codes 73 to 76 (I J K L), proportional, maximum width 2; J and K are not drawn:
//   73 "#" "#"      76 "#." "##"
inline const std::vector<std::uint8_t> proportional_block = {
    0x02, 0x49, 0x4C, 0x82, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x10, 0x00, 0x01, 0x01, 0x01, 0x01, 0x02, 0x01, 0x01, 0x03,
};

// Height 3, codes 65 to 67, monospaced, maximum width 5; 66 is not drawn:
//   65 ".#." "#.#" "###"      67 "###" "#.." "###"
inline const std::vector<std::uint8_t> skipped_code_block = {
    0x03, 0x41, 0x43, 0x05, 0x0A, 0x00, 0x00, 0x00, 0x0F, 0x00,
    0x03, 0x01, 0x02, 0x05, 0x07, 0x03, 0x01, 0x07, 0x01, 0x07,
};

inline font_view view_of(const std::vector<std::uint8_t>& block) {
    return font_view{{block.data(), block.size()}};
}

inline std::vector<std::string> rows_of(const bitmap& picture) {
    std::vector<std::string> rows;
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        std::string row;
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            row += picture.pixel(x, y) ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// The rows of a glyph of `font`, as in its definition file.
inline std::vector<std::string> glyph_rows(const font_view& font, std::uint32_t code) {
    std::vector<std::string> rows;
    const glyph_view glyph = *font.glyph(code);
    for (std::uint32_t y = 0; y < font.height(); ++y) {
        std::string row;
        for (std::uint32_t x = 0; x < glyph.width; ++x) {
            row += glyph.pixel(x, y) ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// The w x h part of a picture at (x, y), as rows.
inline std::vector<std::string> rows_at(const bitmap& picture, std::uint32_t x, std::uint32_t y,
                                        std::uint32_t width, std::uint32_t height) {
    std::vector<std::string> rows;
    for (std::uint32_t row = y; row < y + height; ++row) {
        std::string text;
        for (std::uint32_t column = x; column < x + width; ++column) {
            text += picture.pixel(column, row) ? '#' : '.';
        }
        rows.push_back(text);
    }
    return rows;
}

} // namespace glyphpak::test
