// Reads a console font in PSF, version 1 or 2, from its bytes (already inflated when the file
// was gzip'd): the glyph cells and, when the font has one, its Unicode table, which says which
// code points each glyph draws. A damaged file is refused with what is wrong and at which byte.
#pragma once

#include "glyphpak/log/failure.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>

namespace glyphpak {

struct psf_font {
    std::uint32_t version = 0; // 1 or 2
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t glyph_count = 0;
    std::size_t row_bytes = 0; // bytes per row of a cell, the leftmost pixel in bit 7
    // glyph_count cells of height x row_bytes, top row first: a view of the bytes read, which
    // must outlive the font (a copy would double what a large font costs).
    std::span<const std::uint8_t> cells;
    bool has_table = false;
    // For each code point asked for that the table gives a glyph of its own, the first such
    // glyph (sequences of several code points are left out: a font block has one glyph per
    // code). Only those are kept, so a huge table costs no more memory than the codes asked for.
    std::map<std::uint32_t, std::uint32_t> glyph_of;

    bool pixel(std::uint32_t glyph, std::uint32_t x, std::uint32_t y) const {
        const std::size_t row = (glyph * static_cast<std::size_t>(height) + y) * row_bytes;
        return ((cells[row + x / 8] >> (7 - x % 8)) & 1) != 0;
    }
};

// Whether the bytes start like a PSF font of either version.
bool looks_like_psf(std::span<const std::uint8_t> bytes);

// Whether the import asks for a code point: the table's entries are kept for those alone.
using code_point_filter = std::function<bool(std::uint32_t)>;

// Reads the font, keeping the table's glyphs of the code points `wanted` takes. On failure
// returns false with `why` saying "byte N: what is wrong", N its offset; the whole table is
// checked either way.
bool read_psf(std::span<const std::uint8_t> bytes, const code_point_filter& wanted, psf_font& font,
              failure& why);

} // namespace glyphpak
