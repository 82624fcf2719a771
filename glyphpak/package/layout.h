// The binary layout of the package file and of a font block: every constant and every offset
// rule of the two formats, and the little-endian field access that the compiler, the package
// writer, the reader and the exporters share. All multi-byte fields are little-endian.
//
// Package: a 6-byte header (1B 45, then the payload length: the file size minus 6), a table of
// 128 slots of 4 bytes (slot i: the offset of font index i + 1 counted from the table's first
// byte, or 0), then the font blocks, each odd-length block followed by one 00 byte.
//
// Font block: a 4-byte font header (height, first code, last code, maximum width with bit 7 set
// for a proportional font), one 16-bit offset per code of the range (0 for a code not drawn), then
// the glyph records back to back (width, bytes per row, the rows top first). Every offset counts
// from the block's first byte.
//
// The values come from the display-side decoder's C header, the one home of the format's
// constants, so that the C decoder and this code cannot disagree.
#pragma once

#include "runtime/glyphpak_font.h"

#include <cstddef>
#include <cstdint>

namespace glyphpak {

// Package file.
inline constexpr std::uint8_t package_magic_0 = GLYPHPAK_MAGIC_0;
inline constexpr std::uint8_t package_magic_1 = GLYPHPAK_MAGIC_1;
inline constexpr std::size_t package_header_size = GLYPHPAK_HEADER_SIZE;
inline constexpr std::size_t payload_length_position = 2;
inline constexpr std::size_t slot_count = GLYPHPAK_FONT_COUNT;
inline constexpr std::size_t slot_size = GLYPHPAK_SLOT_SIZE;
inline constexpr std::uint32_t slot_table_size = GLYPHPAK_SLOT_TABLE_SIZE; // 512
inline constexpr std::uint32_t min_font_index = 1;
inline constexpr std::uint32_t max_font_index = slot_count;
inline constexpr std::uint8_t fill_byte = GLYPHPAK_FILL_BYTE;

// Font block.
inline constexpr std::size_t block_capacity = GLYPHPAK_MAX_BLOCK_SIZE;
inline constexpr std::size_t font_header_size = GLYPHPAK_FONT_HEADER_SIZE;
inline constexpr std::size_t glyph_header_size = GLYPHPAK_GLYPH_HEADER_SIZE;
inline constexpr std::uint32_t max_char_code = GLYPHPAK_MAX_CODE;
inline constexpr std::uint32_t max_glyph_width = GLYPHPAK_MAX_WIDTH;
inline constexpr std::uint32_t max_glyph_height = GLYPHPAK_MAX_HEIGHT;

// No package is larger: the header, the slots and 128 blocks of the largest size with a fill
// byte each (8,389,254 bytes). A reader stops there rather than following an endless input.
inline constexpr std::size_t largest_package_size =
    package_header_size + slot_table_size + slot_count * (block_capacity + 1);
inline constexpr std::uint8_t proportional_bit = GLYPHPAK_PROPORTIONAL_BIT;
inline constexpr std::uint8_t max_width_mask = GLYPHPAK_MAX_WIDTH_MASK;

// Font header fields, by their offset in the block.
inline constexpr std::size_t height_position = 0;
inline constexpr std::size_t first_code_position = 1;
inline constexpr std::size_t last_code_position = 2;
inline constexpr std::size_t width_byte_position = 3;

// Package offset of the slot of font `index` (1 to 128).
constexpr std::size_t slot_position(std::uint32_t index) {
    return package_header_size + slot_size * (static_cast<std::size_t>(index) - 1);
}

// A slot's value counts from the slot table; this is where the block lies in the file.
constexpr std::size_t block_file_position(std::uint32_t slot_value) {
    return package_header_size + slot_value;
}

// Odd blocks are followed by the fill byte, so that every block starts at an even offset.
constexpr std::uint64_t padded_block_size(std::uint64_t size) {
    return size + (size & 1);
}

constexpr std::size_t offset_table_size(std::uint32_t first, std::uint32_t last) {
    return 2 * (static_cast<std::size_t>(last) - first + 1);
}

constexpr std::size_t glyph_records_start(std::uint32_t first, std::uint32_t last) {
    return font_header_size + offset_table_size(first, last);
}

constexpr std::size_t offset_entry_position(std::uint32_t first, std::uint32_t code) {
    return font_header_size + 2 * (static_cast<std::size_t>(code) - first);
}

// Pixel k of a row is bit k mod 8 of byte k div 8.
constexpr std::size_t bytes_per_row(std::size_t width) {
    return ((width - 1) >> 3) + 1;
}

constexpr std::size_t glyph_record_size(std::size_t width, std::size_t height) {
    return glyph_header_size + height * bytes_per_row(width);
}

constexpr std::uint8_t width_byte(std::uint32_t max_width, bool proportional) {
    return static_cast<std::uint8_t>(max_width | (proportional ? proportional_bit : 0));
}

inline std::uint16_t get_u16(const std::uint8_t* in) {
    return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

inline std::uint32_t get_u32(const std::uint8_t* in) {
    return static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
           (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
}

inline void put_u16(std::uint8_t* out, std::size_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void put_u32(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
    out[2] = static_cast<std::uint8_t>(value >> 16);
    out[3] = static_cast<std::uint8_t>(value >> 24);
}

} // namespace glyphpak
