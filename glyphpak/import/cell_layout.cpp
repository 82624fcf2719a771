/*
 * Turns 1-bit glyph images into one font block whose glyphs share a height and a baseline but keep
 * their own widths. Each glyph is first measured by its ink, then the measures are folded into a
 * common cell and a block size. The limit check and the search for a narrower range need only
 * those measures, not the pixels. Filling comes last and repeats the shift and ascent settled by
 * the layout, so it must be given the same glyphs in the same order.
 */
#include "glyphpak/import/cell_layout.h"

#include "glyphpak/package/block_builder.h"
#include "glyphpak/package/layout.h"

#include <algorithm>
#include <cstring>

namespace glyphpak {

// Right and bottom lie one past the ink: a lone pixel at column 3, row 5 gives left 3, right 4,
// top 5, bottom 6. A bitmap without ink leaves the box empty.
ink_box find_ink(const imported_glyph& glyph) {
    ink_box box;
    for (int y = 0; y < glyph.rows; ++y) {
        for (int x = 0; x < glyph.columns; ++x) {
            if (!glyph.pixel(x, y)) {
                continue;
            }
            if (box.empty) {
                // The first ink pixel settles the top for good, because later rows are lower; only
                // the other three edges can still move.
                box = {false, x, x + 1, y, y + 1};
                continue;
            }
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x + 1);
            box.bottom = y + 1; // rows are visited top to bottom
        }
    }
    return box;
}

// With left -2, ink in columns 0 to 8 and advance 8, the ink spans -2 to 7 around the pen; shift
// becomes 2 and width 2 + max(8, 7) = 10.
glyph_measure measure_glyph(const imported_glyph& glyph) {
    glyph_measure measure;
    measure.code = glyph.code;
    const int advance = std::max(glyph.advance, 0);
    const ink_box ink = find_ink(glyph);
    if (ink.empty) {
        // A blank glyph keeps its advance but is at least one column wide. Its above and below
        // stay 0, which cell_rows::hold takes as no ink.
        measure.width = static_cast<std::uint32_t>(std::max(advance, 1));
    } else {
        const int ink_left = glyph.left + ink.left;
        const int ink_right = glyph.left + ink.right;
        measure.shift = std::max(0, -ink_left);
        measure.width = static_cast<std::uint32_t>(measure.shift + std::max(advance, ink_right));
        // Either count may be negative. A bitmap with top 10 and ink in rows 0 to 2 has above 10
        // and below -7, and their sum is always the number of rows from first to last ink, here 3.
        measure.above = glyph.top - ink.top;
        measure.below = ink.bottom - glyph.top;
    }
    measure.row_bytes = bytes_per_row(measure.width);
    return measure;
}

namespace {

// Ascent and descent grown to hold every glyph's ink; never negative, never an empty cell. A
// cropped cell holds the rows the glyphs ink and no others: its baseline may lie below it (a
// console font's, whose baseline is its cell's bottom, or a font of a degree sign alone), but
// never above it, so that the ascent stays a count of rows.
struct cell_rows {
    int ascent = 0;
    int descent = 0;
    bool crop = false;
    bool inked = false;

    cell_rows(const size_metrics& size, bool crop_to_ink) : crop(crop_to_ink) {
        if (!crop) {
            ascent = std::max(size.ascent, 0);
            descent = std::max(size.descent, 0);
        }
    }
    void hold(const glyph_measure& glyph) {
        if (glyph.above + glyph.below <= 0) {
            return; // no ink
        }
        // The first inked glyph replaces the starting zeros instead of being compared with them,
        // otherwise a negative descent would be lost: above 10 and below -7 must give a cell of 3
        // rows, not 10.
        if (crop && !inked) {
            ascent = std::max(glyph.above, 0);
            descent = glyph.below;
        } else {
            ascent = std::max(ascent, glyph.above);
            descent = std::max(descent, glyph.below);
        }
        inked = true;
    }
    std::uint32_t height() const {
        // Blank glyphs alone, when cropped, leave both counts at 0; the cell still gets one row.
        return static_cast<std::uint32_t>(std::max(ascent + descent, 1));
    }
};

// Since all glyphs share the height, their row bytes can be summed before it is known and
// multiplied once at the end.
std::size_t block_size_of(std::uint32_t first, std::uint32_t last, std::size_t glyph_count,
                          std::uint32_t height, std::size_t row_bytes_sum) {
    return glyph_records_start(first, last) + glyph_header_size * glyph_count +
           height * row_bytes_sum;
}

bool fits(std::uint32_t height, std::uint32_t max_width, std::size_t size) {
    return height <= max_glyph_height && max_width <= max_glyph_width && size <= block_capacity;
}

} // namespace

cell_layout lay_out_cell(const size_metrics& size, std::uint32_t first, std::uint32_t last,
                         std::span<const imported_glyph> glyphs, bool crop) {
    cell_layout layout;
    layout.first = first;
    layout.last = last;
    cell_rows rows(size, crop);
    std::size_t row_bytes_sum = 0;
    for (const imported_glyph& glyph : glyphs) {
        const glyph_measure measure = measure_glyph(glyph);
        rows.hold(measure);
        row_bytes_sum += measure.row_bytes;
        // The strict comparison names the lowest code among equally wide glyphs. Widths are at
        // least 1, so the first glyph always replaces the initial 0.
        if (measure.width > layout.max_width) {
            layout.max_width = measure.width;
            layout.widest_code = measure.code;
        }
        layout.glyphs.push_back(measure);
    }
    layout.ascent = rows.ascent;
    layout.descent = rows.descent;
    layout.height = rows.height();
    // Comparing with the first glyph is enough to find any difference, and with no glyphs the
    // lambda never runs, so front() is not reached.
    layout.proportional =
        std::any_of(layout.glyphs.begin(), layout.glyphs.end(),
                    [&](const glyph_measure& g) { return g.width != layout.glyphs.front().width; });
    layout.block_size =
        block_size_of(first, last, layout.glyphs.size(), layout.height, row_bytes_sum);
    return layout;
}

std::vector<limit_excess> exceeded_limits(const cell_layout& layout) {
    std::vector<limit_excess> excesses;
    if (layout.height > max_glyph_height) {
        excesses.push_back({block_limit::height, layout.height, max_glyph_height});
    }
    if (layout.max_width > max_glyph_width) {
        excesses.push_back({block_limit::width, layout.max_width, max_glyph_width});
    }
    if (layout.block_size > block_capacity) {
        excesses.push_back({block_limit::size, layout.block_size, block_capacity});
    }
    return excesses;
}

// Tries each drawn code as the start and extends the range until a limit is passed. Widths and row
// bytes do not depend on the range and are reused, while the height is worked out anew for each
// start, because a maximum cannot be undone when a glyph drops out.
std::optional<code_range> largest_fitting_range(const size_metrics& size,
                                                std::span<const glyph_measure> glyphs, bool crop) {
    std::optional<code_range> best;
    std::size_t best_count = 0;
    for (std::size_t start = 0; start < glyphs.size(); ++start) {
        cell_rows rows(size, crop);
        std::uint32_t max_width = 0;
        std::size_t row_bytes_sum = 0;
        for (std::size_t end = start; end < glyphs.size(); ++end) {
            rows.hold(glyphs[end]);
            max_width = std::max(max_width, glyphs[end].width);
            row_bytes_sum += glyphs[end].row_bytes;
            const std::size_t count = end - start + 1;
            const std::size_t block = block_size_of(glyphs[start].code, glyphs[end].code, count,
                                                    rows.height(), row_bytes_sum);
            if (!fits(rows.height(), max_width, block)) {
                // Every limit only grows as the range does.
                break;
            }
            // Starts are tried in ascending order, so demanding a strictly larger count leaves a
            // tie with the lower range.
            if (count > best_count) {
                best_count = count;
                best = code_range{glyphs[start].code, glyphs[end].code};
            }
        }
    }
    return best;
}

// Glyph i is paired with layout.glyphs[i] by position alone, with no check that their codes agree.
void fill_block(const cell_layout& layout, std::span<const imported_glyph> glyphs,
                font_block& block) {
    std::uint8_t* out = block.bytes;
    std::size_t at = begin_block(
        out, {layout.height, layout.first, layout.last, layout.max_width, layout.proportional});
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const imported_glyph& glyph = glyphs[i];
        const glyph_measure& measure = layout.glyphs[i];
        // The entry must take the offset before it moves on, as this glyph's record begins there.
        point_entry(out, layout.first, glyph.code, at);
        std::uint8_t* rows = out + begin_glyph_record(out, at, measure.width);
        // The ink is set bit by bit into rows that start out clear.
        std::memset(rows, 0, layout.height * measure.row_bytes);
        // Both may be negative when the bitmap has blank margins outside the cell, so the
        // conversion to unsigned waits until an ink pixel's own position has been added.
        const int first_row = layout.ascent - glyph.top;
        const int first_column = measure.shift + glyph.left;
        for (int y = 0; y < glyph.rows; ++y) {
            for (int x = 0; x < glyph.columns; ++x) {
                if (!glyph.pixel(x, y)) {
                    continue;
                }
                // The layout holds every ink pixel, so row and column lie inside the cell.
                const auto row = static_cast<std::size_t>(first_row + y);
                const auto column = static_cast<std::size_t>(first_column + x);
                // The leftmost pixel is the least significant bit: column 10 falls in byte 1 under
                // mask 4.
                rows[row * measure.row_bytes + (column >> 3)] |=
                    static_cast<std::uint8_t>(1u << (column & 7));
            }
        }
        at += glyph_record_size(measure.width, layout.height);
    }
    block.size = at;
}

} // namespace glyphpak
