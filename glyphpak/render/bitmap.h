// The 1-bit picture every renderer draws into and every output form reads: text lines, specimen
// sheets, the terminal rows, PBM and PNG. Rows are packed like a glyph's rows (pixel x is bit
// x mod 8 of byte x div 8, bit 0 the least significant), so a glyph row is copied with a shift,
// and bits beyond the width stay 0. A set bit is ink.
#pragma once

#include "glyphpak/package/font_view.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glyphpak {

struct bitmap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t stride = 0; // bytes per row
    std::vector<std::uint8_t> bits;

    bool pixel(std::uint32_t x, std::uint32_t y) const {
        return (bits[y * stride + (x >> 3)] >> (x & 7)) & 1;
    }
    void set(std::uint32_t x, std::uint32_t y) {
        bits[y * stride + (x >> 3)] |= static_cast<std::uint8_t>(1u << (x & 7));
    }
    const std::uint8_t* row(std::uint32_t y) const { return bits.data() + y * stride; }
};

// A blank (all background) picture.
bitmap make_bitmap(std::uint32_t width, std::uint32_t height);

// Draws `glyph` (of a font `height` rows high) with its top left corner at (x, y), each pixel as
// a scale x scale square. Ink only: background pixels leave the picture as it was. Whatever
// falls outside the picture is cut off.
void draw_glyph(bitmap& picture, const glyph_view& glyph, std::uint32_t height, std::uint32_t x,
                std::uint32_t y, std::uint32_t scale);

// Sets every pixel of the rectangle, cut to the picture.
void fill_rectangle(bitmap& picture, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                    std::uint32_t height);

// The outline of a rectangle one pixel wide; `dotted` sets every other pixel of it only.
void draw_frame(bitmap& picture, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                std::uint32_t height, bool dotted);

// The picture with each pixel as a scale x scale square and `margin` background pixels around
// it (counted after scaling).
bitmap scaled_with_margin(const bitmap& picture, std::uint32_t scale, std::uint32_t margin);

} // namespace glyphpak
