// The picture operations and the PBM form, against pictures and bytes worked out by hand.
#include "glyphpak/render/bitmap.h"
#include "glyphpak/render/colour.h"
#include "glyphpak/render/pbm_writer.h"
#include "glyphpak/render/text_layout.h"
#include "support/render_support.h"

#include <gtest/gtest.h>

namespace glyphpak {
namespace {

using test::rows_of;
using test::view_of;
using rows = std::vector<std::string>;

bitmap text_picture(const std::vector<std::uint8_t>& block, std::string_view text) {
    return render_text(view_of(block), decode_text(text, text_encoding::latin1).codes, {}).picture;
}

TEST(scaled_with_margin, each_pixel_a_square_inside_the_margin) {
    const bitmap picture = scaled_with_margin(text_picture(test::two_glyph_block, "A"), 2, 1);
    // A (3 wide) in the font's 5-pixel monospaced cell, each pixel 2 x 2, a margin of 1.
    EXPECT_EQ(rows_of(picture),
              (rows{"............", "...##.......", "...##.......", ".##..##.....", ".##..##.....",
                    ".######.....", ".######.....", "............"}));
}

TEST(draw_glyph, cuts_what_falls_beyond_the_right_and_bottom_edges) {
    // Glyph 66 ("##.." "#.##" "###.") drawn at (1, 1) into a 3 x 3 picture.
    bitmap picture = make_bitmap(3, 3);
    draw_glyph(picture, *view_of(test::two_glyph_block).glyph(66), 3, 1, 1, 1);
    EXPECT_EQ(rows_of(picture), (rows{"...", ".##", ".#."}));
    EXPECT_EQ(picture.bits, (std::vector<std::uint8_t>{0x00, 0x06, 0x02}));
}

TEST(draw_glyph, at_every_bit_offset_across_bytes) {
    // A 9-pixel row crosses a byte boundary wherever it is drawn.
    const std::vector<std::uint8_t> block = {0x01, 0x30, 0x30, 0x09, 0x06,
                                             0x00, 0x09, 0x02, 0x55, 0x01};
    const glyph_view glyph = *view_of(block).glyph(0x30);
    for (std::uint32_t x = 0; x < 16; ++x) {
        bitmap picture = make_bitmap(30, 1);
        draw_glyph(picture, glyph, 1, x, 0, 1);
        EXPECT_EQ(rows_of(picture)[0], std::string(x, '.') + "#.#.#.#.#" + std::string(21 - x, '.'))
            << x;
    }
}

TEST(draw_frame, dotted_sets_the_even_squares_of_its_outline) {
    bitmap picture = make_bitmap(6, 4);
    draw_frame(picture, 0, 0, 6, 4, true);
    EXPECT_EQ(rows_of(picture), (rows{"#.#.#.", ".....#", "#.....", ".#.#.#"}));
    bitmap solid = make_bitmap(4, 3);
    draw_frame(solid, 0, 0, 4, 3, false);
    EXPECT_EQ(rows_of(solid), (rows{"####", "#..#", "####"}));
}

TEST(pbm, header_then_rows_leftmost_pixel_in_the_high_bit) {
    // ".#...##..." "#.#..#.##." "###..###..": A and B each in a 5-pixel cell, two bytes a row.
    const std::vector<std::uint8_t> expected = {'P',  '4',  '\n', '1',  '0',  ' ',  '3',
                                                '\n', 0x46, 0x00, 0xA5, 0x80, 0xE7, 0x00};
    EXPECT_EQ(encode_pbm(text_picture(test::two_glyph_block, "AB")), expected);
}

TEST(pbm, rows_wider_than_a_byte) {
    // "#........#": pixel 9 is the second byte's high bit but one.
    bitmap picture = make_bitmap(10, 1);
    picture.set(0, 0);
    picture.set(9, 0);
    const std::vector<std::uint8_t> expected = {'P', '4', '\n', '1',  '0',
                                                ' ', '1', '\n', 0x80, 0x40};
    EXPECT_EQ(encode_pbm(picture), expected);
}

TEST(colour, six_hex_digits_only) {
    EXPECT_EQ(parse_colour("1e90FF"), (rgb_colour{0x1E, 0x90, 0xFF}));
    EXPECT_EQ(parse_colour("000000"), black);
    for (const char* bad : {"", "12345", "1234567", "12345G", "#12345", " 12345"}) {
        EXPECT_FALSE(parse_colour(bad)) << bad;
    }
}

} // namespace
} // namespace glyphpak
