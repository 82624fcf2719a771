// The import's cell rules: a glyph's width is its advance widened to hold its ink, the cell
// holds every glyph's ink, and the narrower range that fits holds the most glyphs.
#include "glyphpak/import/cell_layout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace glyphpak {
namespace {

// A bitmap from rows of '.' and '#'.
imported_glyph glyph(std::uint32_t code, int advance, int left, int top,
                     const std::vector<std::string>& rows) {
    imported_glyph g;
    g.code = code;
    g.advance = advance;
    g.left = left;
    g.top = top;
    g.rows = static_cast<int>(rows.size());
    g.columns = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::string& row : rows) {
        for (const char c : row) {
            g.ink.push_back(c == '#' ? 1 : 0);
        }
    }
    return g;
}

struct measure_case {
    const char* name;
    imported_glyph input;
    std::uint32_t width;
    int shift;
    int above;
    int below;
};

TEST(CellLayout, GlyphWidths) {
    const measure_case cases[] = {
        {"ink inside the advance", glyph(65, 5, 1, 2, {"###", "#.#"}), 5, 0, 2, 0},
        // Ink from column -2 to 0: the glyph moves 2 right and is 2 + 4 wide.
        {"ink left of the pen", glyph(66, 4, -2, 1, {"#..", "..."}), 6, 2, 1, 0},
        // Ink to column 1 + 4 = 5 with an advance of 3.
        {"ink past the advance", glyph(67, 3, 1, 0, {"####"}), 5, 0, 0, 1},
        {"no ink, advance 0", glyph(32, 0, 0, 0, {}), 1, 0, 0, 0},
        {"blank bitmap, advance 7", glyph(32, 7, 0, 3, {"...", "..."}), 7, 0, 0, 0},
        {"no ink, negative advance", glyph(32, -3, 0, 0, {}), 1, 0, 0, 0},
        // Ink in bitmap rows 1 to 6 of a bitmap whose top edge is 5 above the baseline.
        {"rows above and below", glyph(103, 2, 0, 5, {"..", "#.", "#.", "#.", "#.", "#.", ".#"}), 2,
         0, 4, 2},
    };
    for (const measure_case& c : cases) {
        const glyph_measure m = measure_glyph(c.input);
        EXPECT_EQ(m.width, c.width) << c.name;
        EXPECT_EQ(m.shift, c.shift) << c.name;
        EXPECT_EQ(m.above, c.above) << c.name;
        EXPECT_EQ(m.below, c.below) << c.name;
    }
}

TEST(CellLayout, BlockOfTwoGlyphs) {
    // Ascent 2, descent 1; 'B' reaches 3 rows up, so the cell is 4 rows, baseline after row 3.
    const std::vector<imported_glyph> glyphs = {glyph(65, 2, 0, 2, {"##", "#."}),
                                                glyph(66, 1, 0, 3, {"#", ".", "#", "#"})};
    const cell_layout layout = lay_out_cell({2, 1}, 64, 66, glyphs);
    EXPECT_EQ(layout.ascent, 3);
    EXPECT_EQ(layout.descent, 1);
    EXPECT_EQ(layout.height, 4u);
    EXPECT_TRUE(layout.proportional);
    EXPECT_EQ(layout.max_width, 2u);
    // 4 + 2 x 3 + (2 + 4) + (2 + 4).
    EXPECT_EQ(layout.block_size, 22u);
    EXPECT_TRUE(exceeded_limits(layout).empty());

    font_block block;
    fill_block(layout, glyphs, block);
    const std::vector<std::uint8_t> expected = {
        4, 64, 66, 0x82, 0,    0, 10, 0, 16, 0, // header, offsets of 64 (none), 65, 66
        2, 1,  0,  0x03, 0x01, 0,               // 'A' below the empty top row
        1, 1,  1,  0,    1,    1,               // 'B' from the top row to the bottom one
    };
    ASSERT_EQ(block.size, expected.size());
    EXPECT_EQ(std::vector<std::uint8_t>(block.bytes, block.bytes + block.size), expected);
}

TEST(CellLayout, CroppedCell) {
    struct crop_case {
        const char* name;
        size_metrics size;
        std::vector<imported_glyph> glyphs;
        int ascent;
        int descent;
        std::uint32_t height;
    };
    const crop_case cases[] = {
        // Size 5 up, 2 down; ink from 3 rows above the baseline to 1 below.
        {"rows above and below trimmed",
         {5, 2},
         {glyph(48, 2, 0, 3, {"##", "#.", "##", ".#"}), glyph(49, 2, 0, 2, {"#", "#"})},
         3,
         1,
         4u},
        // All ink above the baseline: the baseline lies 2 rows below the cell.
        {"a degree sign alone", {10, 3}, {glyph(176, 3, 0, 8, {"###", "#.#", "###"})}, 8, -5, 3u},
        // A console font: its baseline is its cell's bottom; ink in rows 1 to 9 of 12.
        {"a console font's cell",
         {12, 0},
         {glyph(65, 6, 0, 12,
                {"......", "..#...", ".#.#..", "#...#.", "#...#.", "#####.", "#...#.", "#...#.",
                 "#...#.", "#...#.", "......", "......"})},
         11,
         -2,
         9u},
        // Ink only below the baseline: the ascent stays 0, the cell starts at the baseline.
        {"an underscore alone", {8, 3}, {glyph(95, 2, 0, -2, {"##"})}, 0, 3, 3u},
        // Only a space: one row.
        {"no ink", {8, 3}, {glyph(32, 4, 0, 0, {})}, 0, 0, 1u},
    };
    for (const crop_case& c : cases) {
        const std::uint32_t first = c.glyphs.front().code;
        const std::uint32_t last = c.glyphs.back().code;
        const cell_layout layout = lay_out_cell(c.size, first, last, c.glyphs, true);
        EXPECT_EQ(layout.ascent, c.ascent) << c.name;
        EXPECT_EQ(layout.descent, c.descent) << c.name;
        EXPECT_EQ(layout.height, c.height) << c.name;
        // Uncropped, the same glyphs get the size's rows at least.
        const cell_layout whole = lay_out_cell(c.size, first, last, c.glyphs);
        EXPECT_GE(whole.ascent, c.size.ascent) << c.name;
        EXPECT_GE(whole.height, layout.height) << c.name;
    }
    // The cropped block: '0' of the first case in rows 0 to 3 of a 4-row cell, '1' in rows 1
    // and 2 (its top 2 above the baseline, the cell's top 3 above).
    const std::vector<imported_glyph> glyphs = cases[0].glyphs;
    const cell_layout layout = lay_out_cell({5, 2}, 48, 49, glyphs, true);
    font_block block;
    fill_block(layout, glyphs, block);
    const std::vector<std::uint8_t> expected = {
        4, 48, 49, 0x02, 8, 0, 14, 0, // height 4, monospaced 2 wide, offsets 8 and 14
        2, 1,  3,  1,    3, 2,        // ## #. ## .#
        2, 1,  0,  1,    1, 0,        // the 1: blank, #, #, blank
    };
    ASSERT_EQ(block.size, expected.size());
    EXPECT_EQ(std::vector<std::uint8_t>(block.bytes, block.bytes + block.size), expected);
}

glyph_measure measured(std::uint32_t code, std::uint32_t width, int above = 1) {
    glyph_measure m;
    m.code = code;
    m.width = width;
    m.above = above;
    m.row_bytes = (width + 7) / 8;
    return m;
}

TEST(CellLayout, LargestFittingRange) {
    struct range_case {
        const char* name;
        std::vector<glyph_measure> glyphs;
        std::optional<code_range> expected;
    };
    const range_case cases[] = {
        {"a too wide glyph is left out",
         {measured(10, 5), measured(11, 130), measured(12, 5), measured(13, 5)},
         code_range{12, 13}},
        {"equal ranges: the lowest",
         {measured(10, 5), measured(11, 128), measured(12, 5), measured(13, 128), measured(14, 5)},
         code_range{10, 10}},
        {"a too tall glyph is left out",
         {measured(1, 5), measured(2, 5), measured(3, 5, 101), measured(4, 5)},
         code_range{1, 2}},
        {"nothing fits", {measured(1, 128), measured(2, 200)}, std::nullopt},
        // Height 100, 16 bytes a row: 1,602 bytes a glyph; 40 glyphs of 32..71 fit in 64,164.
        {"the block limit",
         [] {
             std::vector<glyph_measure> v;
             for (std::uint32_t code = 32; code < 73; ++code) {
                 v.push_back(measured(code, 127, 100));
             }
             return v;
         }(),
         code_range{32, 71}},
    };
    for (const range_case& c : cases) {
        const auto range = largest_fitting_range({0, 0}, c.glyphs);
        ASSERT_EQ(range.has_value(), c.expected.has_value()) << c.name;
        if (range) {
            EXPECT_EQ(range->first, c.expected->first) << c.name;
            EXPECT_EQ(range->last, c.expected->last) << c.name;
        }
    }
}

} // namespace
} // namespace glyphpak
