// The specimen sheet's layout, worked out from the geometry: margin 4, a title 5 rows high and
// 3 rows of gap, cells padded by 2 holding a 5-row label, 1 row of gap and the glyph, a cell
// never narrower than the label "255" (3 digits of 3 pixels, 1 apart: 11), fonts 8 rows apart.
#include "glyphpak/render/font_sheet.h"
#include "glyphpak/render/label_font.h"
#include "support/render_support.h"

#include <gtest/gtest.h>

namespace glyphpak {
namespace {

using test::glyph_rows;
using test::rows_at;
using test::view_of;
using rows = std::vector<std::string>;

// Label-font text is 4 pixels a character less the last spacing.
std::uint32_t label_text_width(const std::string& text) {
    return 4 * static_cast<std::uint32_t>(text.size()) - 1;
}

TEST(specimen, title_names_index_kind_height_width_and_range) {
    EXPECT_EQ(specimen_title({7, view_of(test::two_glyph_block)}),
              "FONT 7  MONOSPACED  HEIGHT 3  MAX WIDTH 5  CODES 65-66");
    EXPECT_EQ(specimen_title({128, view_of(test::proportional_block)}),
              "FONT 128  PROPORTIONAL  HEIGHT 2  MAX WIDTH 2  CODES 73-76");
}

TEST(specimen, sheet_size_from_the_font_sizes) {
    const std::vector<specimen_font> fonts = {{1, view_of(test::two_glyph_block)}};
    // Cell 15 x 13 (2 + 5 + 1 + 3 + 2); the title is wider than the two cells.
    const std::uint32_t title = label_text_width(specimen_title(fonts[0]));
    const bitmap sheet = render_specimen(fonts, 1);
    EXPECT_EQ(sheet.width, 4 + title + 4);
    EXPECT_EQ(sheet.height, 4u + 8 + 13 + 4);

    // At scale 10 the glyph area is 50 x 30: cells 54 x 40, 16 columns of the 0..255 range
    // would be wider than any title.
    const specimen_panel panel = specimen_panel_of(fonts[0], 10);
    EXPECT_EQ(panel.cell_width, 54u);
    EXPECT_EQ(panel.cell_height, 40u);
    EXPECT_EQ(panel.columns, 2u);
    EXPECT_EQ(panel.rows, 1u);
}

TEST(specimen, sixteen_columns_then_the_next_row) {
    // Codes 0 to 16 with only code 16 drawn (a 1 x 1 dot): 17 cells, 16 across, 2 rows.
    std::vector<std::uint8_t> block = {0x01, 0x00, 0x10, 0x01};
    for (int code = 0; code < 16; ++code) {
        block.insert(block.end(), {0x00, 0x00});
    }
    block.insert(block.end(), {0x26, 0x00, 0x01, 0x01, 0x01});
    const std::vector<specimen_font> fonts = {{2, view_of(block)}};
    const specimen_panel panel = specimen_panel_of(fonts[0], 1);
    EXPECT_EQ(panel.cell_width, 15u);
    EXPECT_EQ(panel.cell_height, 11u); // 2 + 5 + 1 + 1 + 2
    EXPECT_EQ(panel.columns, 16u);
    EXPECT_EQ(panel.rows, 2u);
    const bitmap sheet = render_specimen(fonts, 1);
    EXPECT_EQ(sheet.width, 4u + 16 * 15 + 4);
    EXPECT_EQ(sheet.height, 4u + 8 + 2 * 11 + 4);
    // Code 16 sits in column 0 of row 1: its dot at (4 + 2, 4 + 8 + 11 + 8).
    EXPECT_TRUE(sheet.pixel(6, 31));
    EXPECT_EQ(rows_at(sheet, 6, 31, 3, 1), (rows{"#.."}));
}

TEST(specimen, each_glyph_at_its_cell_with_its_label) {
    const std::vector<specimen_font> fonts = {{1, view_of(test::two_glyph_block)}};
    const bitmap sheet = render_specimen(fonts, 1);
    // Code 65 in cell 0 at (4, 12), code 66 in cell 1 at (19, 12); labels 2 in, glyphs 8 down.
    EXPECT_EQ(rows_at(sheet, 6, 20, 3, 3), (rows{".#.", "#.#", "###"}));
    EXPECT_EQ(rows_at(sheet, 21, 20, 4, 3), (rows{"##..", "#.##", "###."}));
    const font_view labels = label_font();
    EXPECT_EQ(rows_at(sheet, 6, 14, 3, 5), glyph_rows(labels, '6'));
    EXPECT_EQ(rows_at(sheet, 10, 14, 3, 5), glyph_rows(labels, '5'));
    EXPECT_EQ(rows_at(sheet, 21, 14, 3, 5), glyph_rows(labels, '6'));
    EXPECT_EQ(rows_at(sheet, 25, 14, 3, 5), glyph_rows(labels, '6'));
    // The title's first letter at the margin.
    EXPECT_EQ(rows_at(sheet, 4, 4, 3, 5), glyph_rows(labels, 'F'));
}

TEST(specimen, glyphs_at_scale) {
    const std::vector<specimen_font> fonts = {{1, view_of(test::two_glyph_block)}};
    const bitmap sheet = render_specimen(fonts, 3);
    // Cells 19 x 19 (15 + 4, 2 + 5 + 1 + 9 + 2); code 65's glyph at (6, 20), three pixels a pixel.
    EXPECT_EQ(rows_at(sheet, 6, 20, 9, 9),
              (rows{"...###...", "...###...", "...###...", "###...###", "###...###", "###...###",
                    "#########", "#########", "#########"}));
    EXPECT_EQ(sheet.height, 4u + 8 + 19 + 4);
}

TEST(specimen, a_skipped_code_is_an_empty_cell_in_a_dotted_frame) {
    const std::vector<specimen_font> fonts = {{3, view_of(test::skipped_code_block)}};
    const bitmap sheet = render_specimen(fonts, 1);
    // Cell 1 (code 66) spans x 19..33, y 12..24: dots where x + y is even, on its outline only.
    rows expected_cell(13, std::string(15, '.'));
    for (std::uint32_t y = 0; y < 13; ++y) {
        for (std::uint32_t x = 0; x < 15; ++x) {
            const bool outline = y == 0 || y == 12 || x == 0 || x == 14;
            if (outline && (19 + x + 12 + y) % 2 == 0) {
                expected_cell[y][x] = '#';
            }
        }
    }
    // The label "66" inside it, and nothing where the glyph would be.
    const font_view labels = label_font();
    const rows six = glyph_rows(labels, '6');
    for (std::uint32_t y = 0; y < 5; ++y) {
        for (std::uint32_t x = 0; x < 3; ++x) {
            expected_cell[2 + y][2 + x] = six[y][x];
            expected_cell[2 + y][6 + x] = six[y][x];
        }
    }
    EXPECT_EQ(rows_at(sheet, 19, 12, 15, 13), expected_cell);
    // The drawn neighbours have no frame: their cells' corners stay blank.
    EXPECT_FALSE(sheet.pixel(4, 12));
    EXPECT_FALSE(sheet.pixel(34, 12));
    EXPECT_EQ(rows_at(sheet, 36, 20, 3, 3), (rows{"###", "#..", "###"}));
}

TEST(specimen, fonts_one_below_the_other) {
    const std::vector<specimen_font> fonts = {{1, view_of(test::two_glyph_block)},
                                              {2, view_of(test::proportional_block)}};
    const bitmap sheet = render_specimen(fonts, 1);
    // First panel 8 + 13 high, 8 rows of gap, second panel 8 + 12 (2 + 5 + 1 + 2 + 2).
    EXPECT_EQ(sheet.height, 4u + 21 + 8 + 20 + 4);
    const std::uint32_t second_title = 4 + 21 + 8;
    EXPECT_EQ(rows_at(sheet, 4, second_title, 3, 5), glyph_rows(label_font(), 'F'));
    // Its code 73 ("#" "#") in cell 0, code 76 in cell 3 (x 4 + 45 + 2).
    EXPECT_EQ(rows_at(sheet, 6, second_title + 16, 2, 2), (rows{"#.", "#."}));
    EXPECT_EQ(rows_at(sheet, 51, second_title + 16, 2, 2), (rows{"#.", "##"}));
}

TEST(label_font, is_the_three_by_five_definition) {
    const font_view labels = label_font();
    EXPECT_EQ(labels.height(), 5u);
    EXPECT_EQ(labels.first(), 32u);
    EXPECT_EQ(labels.last(), 90u);
    EXPECT_EQ(labels.max_width(), 3u);
    EXPECT_FALSE(labels.proportional());
    EXPECT_EQ(glyph_rows(labels, '0'), (rows{"###", "#.#", "#.#", "#.#", "###"}));
    EXPECT_EQ(glyph_rows(labels, 'F'), (rows{"###", "#..", "##.", "#..", "#.."}));
    EXPECT_EQ(glyph_rows(labels, '-'), (rows{"...", "...", "###", "...", "..."}));
    // Every character a title or label can hold is drawn.
    for (const char character : std::string("0123456789 -ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        EXPECT_TRUE(labels.glyph(static_cast<unsigned char>(character))) << character;
    }
    EXPECT_EQ(label_codes("Max w"), (std::vector<std::uint32_t>{'M', 'A', 'X', ' ', 'W'}));
}

} // namespace
} // namespace glyphpak
