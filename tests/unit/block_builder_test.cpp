// The one writer of a font block's layout, against a block worked out by hand from the format:
// font header, offset table and glyph record headers.
#include "glyphpak/package/block_builder.h"
#include "glyphpak/package/font_block.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace glyphpak {
namespace {

TEST(BlockBuilder, LaysOutTheHeaderTheOffsetTableAndTheRecords) {
    auto block = std::make_unique<font_block>();
    // Whatever an earlier block left must not show through.
    std::memset(block->bytes, 0xAA, sizeof block->bytes);
    std::uint8_t* bytes = block->bytes;

    // Codes 65 to 67, 2 rows, proportional, 9 wide at most; 66 is left out.
    std::size_t size = begin_block(bytes, {2, 65, 67, 9, true});
    EXPECT_EQ(size, 10u); // 4 header bytes, 3 entries of 2
    point_entry(bytes, 65, 65, size);
    size = begin_glyph_record(bytes, size, 3);
    EXPECT_EQ(size, 12u);
    bytes[size++] = 0x05; // #.#
    bytes[size++] = 0x02; // .#.
    point_entry(bytes, 65, 67, size);
    size = begin_glyph_record(bytes, size, 9);
    EXPECT_EQ(size, 16u);
    const std::uint8_t rows[] = {0xFF, 0x01, 0x00, 0x01};
    for (const std::uint8_t row : rows) {
        bytes[size++] = row;
    }

    const std::vector<std::uint8_t> expected = {
        0x02, 0x41, 0x43, 0x89,             // height 2, codes 65..67, width 9 | proportional
        0x0A, 0x00, 0x00, 0x00, 0x0E, 0x00, // 65 at 10, 66 not drawn, 67 at 14
        0x03, 0x01, 0x05, 0x02,             // 65: width 3, 1 byte a row
        0x09, 0x02, 0xFF, 0x01, 0x00, 0x01, // 67: width 9, 2 bytes a row
    };
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + size), expected);
}

TEST(BlockBuilder, AMonospacedHeaderKeepsBitSevenClear) {
    std::uint8_t bytes[16] = {};
    EXPECT_EQ(begin_block(bytes, {7, 48, 48, 127, false}), 6u);
    EXPECT_EQ(bytes[3], 0x7F);
}

// The entry holds the low 16 bits; a record at 65,536 (which no finished block has) reads as 0.
TEST(BlockBuilder, AnEntryHoldsTheLowSixteenBits) {
    std::uint8_t bytes[8] = {};
    point_entry(bytes, 0, 0, 0x1234);
    EXPECT_EQ(bytes[4], 0x34);
    EXPECT_EQ(bytes[5], 0x12);
    point_entry(bytes, 0, 1, 65536);
    EXPECT_EQ(bytes[6], 0x00);
    EXPECT_EQ(bytes[7], 0x00);
}

} // namespace
} // namespace glyphpak
