// How imported glyphs become one font block: every glyph gets the same height, ascent + descent
// of the font's size, grown for the whole font when some glyph's ink lies above or below it;
// each glyph's width is its advance, widened where its ink lies left of the pen position or
// beyond the advance, so that no pixel is ever lost. The same rules say whether the result fits
// the block format and, when it does not, which narrower range of codes would.
#pragma once

#include "glyphpak/import/imported_glyph.h"
#include "glyphpak/package/font_block.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace glyphpak {

// The size's ascent and descent in pixels, as the font file states them.
struct size_metrics {
    int ascent = 0;
    int descent = 0;
};

// One glyph's place in its cell.
struct glyph_measure {
    std::uint32_t code = 0;
    std::uint32_t width = 0;
    int shift = 0; // columns the glyph moves right so that ink left of the pen is kept
    int above = 0; // rows of ink above the baseline
    int below = 0; // rows of ink below the baseline
    std::size_t row_bytes = 0;
};

struct cell_layout {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    int ascent = 0;  // rows from the cell's top to the baseline
    int descent = 0; // rows from the baseline to the cell's bottom (cropped: may be negative)
    std::uint32_t height = 0;
    std::uint32_t max_width = 0;
    std::uint32_t widest_code = 0;
    bool proportional = false;
    std::size_t block_size = 0;
    std::vector<glyph_measure> glyphs; // one per drawn code, ascending
};

glyph_measure measure_glyph(const imported_glyph& glyph);

// `glyphs` are the drawn codes of [first, last], ascending; the last one is `last`. `crop`: the
// cell holds only the rows some glyph inks, whatever the size's ascent and descent (the descent
// may then be negative: the baseline lies below the cell).
cell_layout lay_out_cell(const size_metrics& size, std::uint32_t first, std::uint32_t last,
                         std::span<const imported_glyph> glyphs, bool crop = false);

enum class block_limit { height, width, size };

struct limit_excess {
    block_limit limit = block_limit::height;
    std::size_t value = 0;
    std::size_t maximum = 0;
};

std::vector<limit_excess> exceeded_limits(const cell_layout& layout);

struct code_range {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// The range of drawn codes, both ends drawn, that holds the most glyphs and fits every limit;
// among equals the lowest. None when not even one glyph fits at this size.
std::optional<code_range> largest_fitting_range(const size_metrics& size,
                                                std::span<const glyph_measure> glyphs,
                                                bool crop = false);

// Lays the glyphs out in `block` (a layout without exceeded limits).
void fill_block(const cell_layout& layout, std::span<const imported_glyph> glyphs,
                font_block& block);

} // namespace glyphpak
