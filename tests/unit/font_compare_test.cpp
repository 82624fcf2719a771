// Two versions of a font compared, worked out by hand from blocks written byte by byte: the
// glyphs added, removed and changed, the side-by-side rows with "+" and "-" marks, the listing
// for version control, and the picture's geometry (margin 4, titles 5 rows high and a gap of 4,
// boxes of a 1-pixel frame and 1 pixel of padding around the glyph area, columns 4 apart).
#include "glyphpak/compare/change_picture.h"
#include "glyphpak/compare/change_text.h"
#include "glyphpak/compare/font_compare.h"
#include "support/render_support.h"

#include <gtest/gtest.h>

namespace glyphpak {
namespace {

using test::rows_at;
using test::view_of;
using rows = std::vector<std::string>;

// two_glyph_block with one pixel of code 65 set: its middle row "#.#" (05) becomes "###" (07).
std::vector<std::uint8_t> one_pixel_more() {
    std::vector<std::uint8_t> block = test::two_glyph_block;
    block[11] = 0x07;
    return block;
}

// two_glyph_block one row taller, the new bottom row empty: codes 65 at 8, 66 at 14.
const std::vector<std::uint8_t> taller_block = {
    0x04, 0x41, 0x42, 0x05, 0x08, 0x00, 0x0E, 0x00, 0x03, 0x01,
    0x02, 0x05, 0x07, 0x00, 0x04, 0x01, 0x03, 0x0D, 0x07, 0x00,
};

// The same, with ink in code 66's new row: "#..." (01).
std::vector<std::uint8_t> taller_with_ink() {
    std::vector<std::uint8_t> block = taller_block;
    block[19] = 0x01;
    return block;
}

TEST(font_compare, a_font_and_itself_have_no_changes) {
    const font_changes changes =
        compare_fonts(view_of(test::two_glyph_block), view_of(test::two_glyph_block));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(font_changes_text("index 1: ", changes), "");
}

TEST(font_compare, one_pixel_is_one_changed_glyph_marked_plus_or_minus) {
    const std::vector<std::uint8_t> more = one_pixel_more();
    const font_changes added = compare_fonts(view_of(test::two_glyph_block), view_of(more));
    ASSERT_EQ(added.glyphs.size(), 1u);
    EXPECT_EQ(added.glyphs[0].code, 65u);
    EXPECT_EQ(added.glyphs[0].kind, glyph_change_kind::changed);
    EXPECT_FALSE(added.header_changed());
    EXPECT_EQ(font_changes_text("index 1: ", added), "index 1: codes changed: 65\n"
                                                     "index 1: code 65 changed (width 3)\n"
                                                     "  old  new  diff\n"
                                                     "  .#.  .#.  .#.\n"
                                                     "  #.#  ###  #+#\n"
                                                     "  ###  ###  ###\n");
    const font_changes removed = compare_fonts(view_of(more), view_of(test::two_glyph_block));
    EXPECT_EQ(font_changes_text("", removed), "codes changed: 65\n"
                                              "code 65 changed (width 3)\n"
                                              "  old  new  diff\n"
                                              "  .#.  .#.  .#.\n"
                                              "  ###  #.#  #-#\n"
                                              "  ###  ###  ###\n");
}

TEST(font_compare, codes_added_and_removed_with_the_range) {
    // Old: 65 and 67 drawn, 66 not; new: 65 and 66, the range ending at 66.
    const font_changes changes =
        compare_fonts(view_of(test::skipped_code_block), view_of(test::two_glyph_block));
    EXPECT_TRUE(changes.range_changed());
    EXPECT_FALSE(changes.height_changed());
    EXPECT_EQ(font_changes_text("", changes), "codes 65..67 -> 65..66\n"
                                              "codes added: 66\n"
                                              "codes removed: 67\n"
                                              "code 66 added (width 4)\n"
                                              "  old   new\n"
                                              "        ##..\n"
                                              "        #.##\n"
                                              "        ###.\n"
                                              "code 67 removed (width 3)\n"
                                              "  old  new\n"
                                              "  ###\n"
                                              "  #..\n"
                                              "  ###\n");
}

TEST(font_compare, a_taller_cell_changes_the_height_and_only_glyphs_with_ink_in_it) {
    const font_changes empty_row =
        compare_fonts(view_of(test::two_glyph_block), view_of(taller_block));
    EXPECT_TRUE(empty_row.glyphs.empty());
    EXPECT_EQ(font_changes_text("", empty_row), "height 3 -> 4\n");

    const std::vector<std::uint8_t> inked = taller_with_ink();
    const font_changes changes = compare_fonts(view_of(test::two_glyph_block), view_of(inked));
    EXPECT_EQ(font_changes_text("", changes), "height 3 -> 4\n"
                                              "codes changed: 66\n"
                                              "code 66 changed (width 4)\n"
                                              "  old   new   diff\n"
                                              "  ##..  ##..  ##..\n"
                                              "  #.##  #.##  #.##\n"
                                              "  ###.  ###.  ###.\n"
                                              "        #...  +...\n");
}

TEST(font_compare, header_values_old_then_new) {
    // proportional_block: height 2, codes 73..76, proportional, max width 2.
    const font_changes changes =
        compare_fonts(view_of(test::two_glyph_block), view_of(test::proportional_block));
    const std::string text = font_changes_text("", changes);
    EXPECT_EQ(text.substr(0, text.find("codes added")),
              "height 3 -> 2\ncodes 65..66 -> 73..76\nmonospaced -> proportional\n"
              "max width 5 -> 2\n");
    EXPECT_NE(text.find("codes added: 73, 76\ncodes removed: 65..66\n"), std::string::npos);
}

TEST(font_compare, code_lists_join_runs) {
    struct case_ {
        std::vector<std::uint32_t> codes;
        std::string text;
    };
    const case_ cases[] = {
        {{}, ""},
        {{7}, "7"},
        {{1, 2, 3, 5, 7, 8}, "1..3, 5, 7..8"},
        {{0, 255}, "0, 255"},
    };
    for (const case_& c : cases) {
        EXPECT_EQ(code_list_text(c.codes), c.text);
    }
}

TEST(font_compare, recorded_values_that_differ) {
    font_metadata before;
    before.ascent = 6;
    before.source = "A, 8 px";
    font_metadata after = before;
    EXPECT_EQ(metadata_changes_text("font: ", before, after), "");
    after.ascent = 7;
    after.encoding = "cp1251";
    EXPECT_EQ(metadata_changes_text("font: ", before, after),
              "font: ascent 6 -> 7\nfont: encoding none -> cp1251\n");
    after = before;
    after.code_points.from_first = {0xE000, 0xE001};
    EXPECT_EQ(metadata_changes_text("", before, after), "code points none -> U+E000-U+E001\n");
    after.code_points = {"cp1251", {}, {{128, 0xE000}, {129, 0xE001}}};
    EXPECT_EQ(metadata_changes_text("", before, after),
              "code points none -> cp1251 128-129=U+E000-U+E001\n");
    after = before;
    after.ascent.reset();
    after.source = "B, 8 px";
    EXPECT_EQ(metadata_changes_text("", before, after),
              "ascent 6 -> none\nsource \"A, 8 px\" -> \"B, 8 px\"\n");
}

TEST(font_compare, listing_is_every_glyph_in_code_order) {
    font_metadata metadata;
    metadata.ascent = 2;
    EXPECT_EQ(font_listing("index 9", view_of(test::skipped_code_block), metadata),
              "index 9: height 3, codes 65..67, monospaced, max width 5, 2 glyphs\n"
              "; Ascent: 2\n"
              "code 65 (width 3)\n  .#.\n  #.#\n  ###\n"
              "code 67 (width 3)\n  ###\n  #..\n  ###\n");
}

TEST(change_picture, boxes_of_old_new_and_the_differing_pixels) {
    const std::vector<std::uint8_t> more = one_pixel_more();
    const font_changes changes = compare_fonts(view_of(test::two_glyph_block), view_of(more));
    const std::vector<pictured_change> entries = {{"CODE 65", changes.glyphs[0], 3, 3}};
    // Label "CODE 65": 7 characters of 4 pixels less 1 = 27. Boxes 3 + 4 = 7 wide, but a column
    // holds the title "DIFF" (15). Columns at 4 + 27 + 4 = 35, 35 + 19 = 54 and 73; the row at
    // 4 + 5 + 4 = 13, 7 high.
    const change_picture_size size = change_picture_size_of(entries, 1);
    EXPECT_EQ(size.width, 92u);
    EXPECT_EQ(size.height, 24u);
    const bitmap picture = render_changes(entries, 1);
    ASSERT_EQ(picture.width, 92u);
    ASSERT_EQ(picture.height, 24u);
    EXPECT_EQ(rows_at(picture, 35, 13, 7, 7),
              (rows{"#######", "#.....#", "#..#..#", "#.#.#.#", "#.###.#", "#.....#", "#######"}));
    EXPECT_EQ(rows_at(picture, 54, 13, 7, 7),
              (rows{"#######", "#.....#", "#..#..#", "#.###.#", "#.###.#", "#.....#", "#######"}));
    EXPECT_EQ(rows_at(picture, 73, 13, 7, 7),
              (rows{"#######", "#.....#", "#.....#", "#..#..#", "#.....#", "#.....#", "#######"}));
}

TEST(change_picture, removed_ink_is_outlined_and_a_missing_glyph_dotted) {
    const std::vector<std::uint8_t> more = one_pixel_more();
    const font_changes removed = compare_fonts(view_of(more), view_of(test::two_glyph_block));
    const font_changes added =
        compare_fonts(view_of(test::skipped_code_block), view_of(test::two_glyph_block));
    // added.glyphs[0] is code 66 (4 x 3), absent from the old font.
    const std::vector<pictured_change> entries = {{"A", removed.glyphs[0], 3, 3},
                                                  {"B", added.glyphs[0], 3, 3}};
    const bitmap picture = render_changes(entries, 3);
    // Label column 3, so the columns start at 4 + 3 + 4 = 11; the first box is 9 + 4 = 13 wide,
    // the second 12 + 4 = 16, so columns are 16 apart plus the gap: 11, 31, 51. Row 1 at 13,
    // 13 high; row 2 at 13 + 13 + 4 = 30.
    // The pixel at (1, 1) lost its ink: a 3 x 3 outline at 51 + 2 + 3, 13 + 2 + 3.
    EXPECT_EQ(rows_at(picture, 56, 18, 3, 3), (rows{"###", "#.#", "###"}));
    // Code 66 has no old glyph: a dotted frame, dots where x + y is even (11 + 30 is odd).
    EXPECT_EQ(rows_at(picture, 11, 30, 6, 1), (rows{".#.#.#"}));
    EXPECT_EQ(rows_at(picture, 31, 30, 6, 1), (rows{"######"}));
}

} // namespace
} // namespace glyphpak
