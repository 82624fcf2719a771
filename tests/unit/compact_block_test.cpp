// The compact block written from a plain one, against a block worked out by hand bit by bit.
#include "glyphpak/export/compact_block.h"

#include <gtest/gtest.h>
#include <vector>

namespace glyphpak {
namespace {

// The glyph rows' worked example: 65 ".#." "#.#" "###", 66 "##.." "#.##" "###.", height 3,
// monospaced, maximum width 5.
const std::vector<std::uint8_t> plain = {0x03, 0x41, 0x42, 0x05, 0x08, 0x00, 0x0D, 0x00, 0x03,
                                         0x01, 0x02, 0x05, 0x07, 0x04, 0x01, 0x03, 0x0D, 0x07};

TEST(CompactBlock, WorkedExample) {
    // Fields: width 3 + 1 bit, rows 3 + 0 bits, left and top 0, columns 3 + 1 bit. Glyph 65 at
    // bit 0: 0, 0, then 010, 0 101, 0 111; glyph 66 at bit 13: 1, 1, then 1100, 0 1011, 0 1110.
    const std::vector<std::uint8_t> expected = {
        0xC1, 0x03, 0x41, 0x42, 0x05, 0x00, 0x03, 0x01, 0x03, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x03, 0x01, 0x00, 0x00, 0x0D, 0x00, 0x48, 0xFD, 0xD1, 0x0E,
    };
    EXPECT_EQ(compact_block(font_view{plain}), expected);
}

TEST(CompactBlock, BlankRowsAndRepeatsAndAMissingCode) {
    // Height 5, codes 48..50, proportional, maximum width 9: 48 a 2-pixel bar in rows 1 to 3
    // (columns 1, 2), 49 not drawn, 50 no ink (width 4).
    const std::vector<std::uint8_t> block = {
        0x05, 0x30, 0x32, 0x89, 0x0A, 0x00, 0x00, 0x00, 0x11, 0x00,     // header, offsets
        0x03, 0x01, 0x00, 0x06, 0x06, 0x06, 0x00,                       // 48: width 3
        0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,                       // 50: width 4, no ink
    };
    // Fields: width 3 + 1 bit (3, 4); rows 0 + 2 bits (3, 0); left 1, top 1, columns 2, no bits.
    // 48 at bit 0: width 0, rows 11, row 11, repeated 1, repeated 1: 0 11 11 1 1 (7 bits).
    // 50 at bit 7: width 1, rows 00 (3 bits). Bits: 0,1,1,1,1,1,1 | 1,0,0 = FE 00.
    const std::vector<std::uint8_t> expected = {
        0xC1, 0x05, 0x30, 0x32, 0x89, 0x00, 0x03, 0x01, 0x00, 0x02, 0x01, 0x00,
        0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x07, 0x00, 0xFE, 0x00,
    };
    EXPECT_EQ(compact_block(font_view{block}), expected);
}

} // namespace
} // namespace glyphpak
