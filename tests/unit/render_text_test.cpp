// Text set in small hand-written fonts, compared with pictures drawn by hand from the glyphs.
#include "glyphpak/render/terminal.h"
#include "glyphpak/render/text_layout.h"
#include "support/render_support.h"

#include <gtest/gtest.h>
#include <ostream>

namespace glyphpak {
namespace {

using test::rows_of;
using test::view_of;
using rows = std::vector<std::string>;

text_rendering render(const std::vector<std::uint8_t>& block, std::string_view text,
                      text_options options = {}) {
    return render_text(view_of(block), decode_text(text, text_encoding::latin1).codes, options);
}

struct text_case {
    const char* name;
    const std::vector<std::uint8_t>* block;
    const char* text;
    text_options options;
    rows expected;
};

// CTest names the case by this, not by its bytes.
void PrintTo(const text_case& c, std::ostream* out) {
    *out << c.name;
}

class rendered_text : public testing::TestWithParam<text_case> {};

TEST_P(rendered_text, matches_the_rows_drawn_by_hand) {
    const text_case& c = GetParam();
    const text_rendering rendering = render(*c.block, c.text, c.options);
    EXPECT_EQ(rows_of(rendering.picture), c.expected);
    EXPECT_TRUE(rendering.missing_codes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    layout, rendered_text,
    testing::Values(
        // Monospaced: no spacing by default, each glyph in a cell of the maximum width (5), as
        // the firmware decoder draws it, also A (3 wide) and B (4).
        text_case{"monospaced_default",
                  &test::two_glyph_block,
                  "AB",
                  {},
                  {".#...##...", "#.#..#.##.", "###..###.."}},
        text_case{"monospaced_spacing_1",
                  &test::two_glyph_block,
                  "AB",
                  {1, 1},
                  {".#....##...", "#.#...#.##.", "###...###.."}},
        // Proportional: one pixel apart by default; the last glyph's spacing is not drawn.
        text_case{"proportional_default", &test::proportional_block, "IL", {}, {"#.#.", "#.##"}},
        text_case{
            "proportional_spacing_0", &test::proportional_block, "LI", {0, 1}, {"#.#", "###"}},
        text_case{
            "proportional_spacing_3", &test::proportional_block, "II", {3, 1}, {"#...#", "#...#"}},
        // A line feed starts the next line one font height and the line gap lower; the picture
        // is as wide as the widest line.
        text_case{"two_lines",
                  &test::two_glyph_block,
                  "A\nB",
                  {},
                  {".#...", "#.#..", "###..", ".....", "##...", "#.##.", "###.."}},
        text_case{"two_lines_typed_escape",
                  &test::two_glyph_block,
                  "A\\nB",
                  {},
                  {".#...", "#.#..", "###..", ".....", "##...", "#.##.", "###.."}},
        text_case{
            "two_lines_gap_0",
            &test::two_glyph_block,
            "BA\nA",
            {std::nullopt, 0},
            {"##....#...", "#.##.#.#..", "###..###..", ".#........", "#.#.......", "###......."}},
        text_case{"two_lines_gap_2",
                  &test::proportional_block,
                  "I\nI",
                  {std::nullopt, 2},
                  {"#", "#", ".", ".", "#", "#"}},
        text_case{"empty_last_line",
                  &test::proportional_block,
                  "L\n",
                  {},
                  {"#.", "##", "..", "..", ".."}}),
    [](const testing::TestParamInfo<text_case>& param_info) {
        return std::string(param_info.param.name);
    });

TEST(missing_code, is_a_hollow_box_of_the_maximum_width_named_once) {
    const text_rendering rendering = render(test::two_glyph_block, "ACAC");
    EXPECT_EQ(rows_of(rendering.picture),
              (rows{".#...#####.#...#####", "#.#..#...##.#..#...#", "###..########..#####"}));
    EXPECT_EQ(rendering.missing_codes, (std::vector<std::uint32_t>{67}));
}

TEST(missing_code, each_code_named_once_in_order_of_first_use) {
    // J is inside the range but not drawn, Z beyond it; the box is 2 wide, 2 high.
    const text_rendering rendering = render(test::proportional_block, "ZJIJZ");
    EXPECT_EQ(rows_of(rendering.picture), (rows{"##.##.#.##.##", "##.##.#.##.##"}));
    EXPECT_EQ(rendering.missing_codes, (std::vector<std::uint32_t>{90, 74}));
}

TEST(measure_text, counts_beyond_32_bits) {
    // 1 + 4,294,967,295 + 1 pixels: a caller can refuse it before anything is drawn.
    const decoded_text text = decode_text("II\nI", text_encoding::latin1);
    const text_size size =
        measure_text(view_of(test::proportional_block), text.codes, {0xFFFFFFFFu, 0xFFFFFFFFu});
    EXPECT_EQ(size.width, 4294967297u);
    EXPECT_EQ(size.height, 2u + 4294967295u + 2u);
}

TEST(terminal, rows_of_hash_and_dot_one_line_each) {
    const text_rendering rendering = render(test::two_glyph_block, "AB");
    EXPECT_EQ(terminal_rows(rendering.picture), ".#...##...\n#.#..#.##.\n###..###..\n");
}

TEST(terminal, half_blocks_of_a_three_row_glyph) {
    // Rows 0 and 1 share the first line (".#." over "#.#"); row 2 ("###") has only an upper half.
    // A is 3 wide in the font's 5-pixel monospaced cell: two empty columns follow.
    const text_rendering rendering = render(test::two_glyph_block, "A");
    EXPECT_EQ(terminal_half_blocks(rendering.picture),
              "\u2584\u2580\u2584  \n\u2580\u2580\u2580  \n");
}

TEST(terminal, half_blocks_of_an_even_height) {
    // "IL" in the proportional font, spacing 1: "#.#." over "#.##".
    const text_rendering rendering = render(test::proportional_block, "IL");
    EXPECT_EQ(terminal_half_blocks(rendering.picture), "\u2588 \u2588\u2584\n");
}

struct decode_case {
    const char* name;
    std::string text;
    text_encoding encoding;
    std::vector<std::uint32_t> codes;
};

// CTest names the case by this, not by its bytes.
void PrintTo(const decode_case& c, std::ostream* out) {
    *out << c.name;
}

class decoded : public testing::TestWithParam<decode_case> {};

TEST_P(decoded, gives_the_codes) {
    const decode_case& c = GetParam();
    const decoded_text result = decode_text(c.text, c.encoding);
    EXPECT_TRUE(result.valid);
    EXPECT_EQ(result.codes, c.codes);
}

INSTANTIATE_TEST_SUITE_P(
    text, decoded,
    testing::Values(
        decode_case{"latin1_bytes", "A\xE9\xFF", text_encoding::latin1, {65, 233, 255}},
        decode_case{
            "latin1_utf8_bytes_stay_bytes", "\xC3\xA9", text_encoding::latin1, {0xC3, 0xA9}},
        decode_case{"utf8_two_bytes", "\xC3\xA9x", text_encoding::utf8, {233, 120}},
        decode_case{"utf8_beyond_latin1", "\xE2\x82\xAC", text_encoding::utf8, {0x20AC}},
        decode_case{"utf8_four_bytes", "\xF0\x9F\x98\x80", text_encoding::utf8, {0x1F600}},
        decode_case{"line_feed", "a\nb", text_encoding::latin1, {97, line_break, 98}},
        decode_case{"typed_line_break", "a\\nb", text_encoding::utf8, {97, line_break, 98}},
        decode_case{"typed_backslash", "a\\\\n", text_encoding::latin1, {97, 92, 110}},
        decode_case{"lone_backslash", "a\\b\\", text_encoding::latin1, {97, 92, 98, 92}}),
    [](const testing::TestParamInfo<decode_case>& param_info) {
        return std::string(param_info.param.name);
    });

TEST(decoded, malformed_utf8_names_its_byte) {
    const std::string cases[] = {
        "ab\xC3", "ab\x80", "ab\xC0\xAF", "ab\xED\xA0\x80", "ab\xF4\x90\x80\x80", "ab\xE2\x28\xA1"};
    for (const std::string& text : cases) {
        const decoded_text result = decode_text(text, text_encoding::utf8);
        EXPECT_FALSE(result.valid) << text;
        EXPECT_EQ(result.error_offset, 2u) << text;
    }
}

} // namespace
} // namespace glyphpak
