// One glyph as a font file gives it, before it is placed in the cell: its advance, where its
// bitmap lies against the pen position and the baseline, and which of the bitmap's pixels are
// ink. The importer renders every code of the range into one of these; the cell layout then
// decides the font's height and each glyph's width from all of them together.
#pragma once

#include <cstdint>
#include <vector>

namespace glyphpak {

struct imported_glyph {
    std::uint32_t code = 0;
    int advance = 0; // pixels from this pen position to the next
    int left = 0;    // columns from the pen position to the bitmap's first column
    int top = 0;     // rows from the baseline up to the bitmap's top edge
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> ink; // rows x columns, 1 for ink, top row first

    bool pixel(int x, int y) const { return ink[static_cast<std::size_t>(y * columns + x)] != 0; }
};

// The smallest rectangle holding every ink pixel, in bitmap columns and rows (end exclusive).
struct ink_box {
    bool empty = true;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

ink_box find_ink(const imported_glyph& glyph);

} // namespace glyphpak
