/*
 * Draws 1-bit pictures: blank ones, glyphs, filled rectangles, outlines and enlarged copies. A
 * picture starts in make_bitmap, which fixes the stride that the other functions use to find a
 * row. Drawing only turns bits on, so shapes may overlap in any order. Glyphs at scale 1 are
 * copied bytewise; larger ones, like enlarged pictures, go through fill_rectangle pixel by pixel.
 */
#include "glyphpak/render/bitmap.h"

#include <algorithm>

namespace glyphpak {
namespace {

// ORs one glyph row into a picture row at bit position x, a byte at a time.
void copy_row_shifted(std::uint8_t* out, std::size_t out_size, const std::uint8_t* in,
                      std::size_t in_size, std::uint32_t x) {
    const std::size_t first_byte = x >> 3;
    // At x = 13 a row byte 0x0F starts in byte 1 with shift 5 and becomes 0x1E0: 0xE0 goes into
    // byte 1 and the carried 0x01 into byte 2, which are pixels 13 to 16.
    const unsigned shift = x & 7;
    for (std::size_t i = 0; i < in_size; ++i) {
        const unsigned value = static_cast<unsigned>(in[i]) << shift;
        if (value == 0) {
            continue;
        }
        const std::size_t at = first_byte + i;
        // Both writes are checked against the row's size, since a glyph that crosses the right
        // edge would otherwise put ink into the start of the next row.
        if (at < out_size) {
            out[at] |= static_cast<std::uint8_t>(value);
        }
        if ((value >> 8) != 0 && at + 1 < out_size) {
            out[at + 1] |= static_cast<std::uint8_t>(value >> 8);
        }
    }
}

// The last row byte keeps only the pixels below the width, so that cut-off ink never shows
// beyond the picture's right edge.
void clear_beyond_width(bitmap& picture, std::uint32_t top, std::uint32_t rows) {
    // At width 13 the last byte holds 5 pixels and the mask is 0x1F. A width divisible by 8 must
    // return early, because its mask would be 0 and erase eight real pixels.
    const unsigned used = picture.width & 7;
    if (used == 0) {
        return;
    }
    const auto keep = static_cast<std::uint8_t>((1u << used) - 1);
    for (std::uint32_t y = top; y < top + rows; ++y) {
        picture.bits[y * picture.stride + picture.stride - 1] &= keep;
    }
}

} // namespace

bitmap make_bitmap(std::uint32_t width, std::uint32_t height) {
    bitmap picture;
    picture.width = width;
    picture.height = height;
    // Rounds up to whole bytes: width 13 gives 2, width 16 also 2, width 0 gives 0 and an empty
    // picture.
    picture.stride = (static_cast<std::size_t>(width) + 7) / 8;
    picture.bits.assign(picture.stride * height, 0);
    return picture;
}

void draw_glyph(bitmap& picture, const glyph_view& glyph, std::uint32_t height, std::uint32_t x,
                std::uint32_t y, std::uint32_t scale) {
    if (x >= picture.width || y >= picture.height) {
        return;
    }
    if (scale == 1) {
        const std::uint32_t rows = std::min(height, picture.height - y);
        for (std::uint32_t row = 0; row < rows; ++row) {
            copy_row_shifted(picture.bits.data() + (y + row) * picture.stride, picture.stride,
                             glyph.rows + row * glyph.bytes_per_row, glyph.bytes_per_row, x);
        }
        // The copy cuts at whole bytes only, so ink can land in the spare bits of the last byte;
        // encode_pbm writes those bits out as they are.
        clear_beyond_width(picture, y, rows);
        return;
    }
    for (std::uint32_t row = 0; row < height; ++row) {
        for (std::uint32_t column = 0; column < glyph.width; ++column) {
            if (glyph.pixel(column, row)) {
                fill_rectangle(picture, x + column * scale, y + row * scale, scale, scale);
            }
        }
    }
}

void fill_rectangle(bitmap& picture, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                    std::uint32_t height) {
    if (x >= picture.width || y >= picture.height) {
        return;
    }
    // The early return keeps both subtractions from wrapping, and taking the minimum before adding
    // keeps a huge width or height from overflowing the sum.
    const std::uint32_t right = x + std::min(width, picture.width - x);
    const std::uint32_t bottom = y + std::min(height, picture.height - y);
    for (std::uint32_t row = y; row < bottom; ++row) {
        for (std::uint32_t column = x; column < right; ++column) {
            picture.set(column, row);
        }
    }
}

void draw_frame(bitmap& picture, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                std::uint32_t height, bool dotted) {
    if (width == 0 || height == 0) {
        return;
    }
    // Right and bottom are the last pixels inside the frame, hence the return for a zero size,
    // where the subtraction would wrap.
    const std::uint32_t right = x + width - 1;
    const std::uint32_t bottom = y + height - 1;
    const auto plot = [&](std::uint32_t px, std::uint32_t py) {
        // Dots where x + y is even, the same checkerboard for every frame, so two frames side
        // by side never run two dots together.
        if ((!dotted || (px + py) % 2 == 0) && px < picture.width && py < picture.height) {
            picture.set(px, py);
        }
    };
    for (std::uint32_t column = x; column <= right; ++column) {
        plot(column, y);
        plot(column, bottom);
    }
    for (std::uint32_t row = y; row <= bottom; ++row) {
        plot(x, row);
        plot(right, row);
    }
}

bitmap scaled_with_margin(const bitmap& picture, std::uint32_t scale, std::uint32_t margin) {
    bitmap out =
        make_bitmap(picture.width * scale + 2 * margin, picture.height * scale + 2 * margin);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            if (picture.pixel(x, y)) {
                fill_rectangle(out, margin + x * scale, margin + y * scale, scale, scale);
            }
        }
    }
    return out;
}

} // namespace glyphpak
