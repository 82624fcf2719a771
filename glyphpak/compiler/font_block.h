// Layout of a font block: a 4-byte font header (height, first code, last code, maximum width
// with bit 7 set for a proportional font), a 16-bit offset table with one entry per code of the
// range, then one glyph record per drawn code (width, bytes per row, the rows top first). Every
// offset counts from the block's first byte; all fields are little-endian.
#pragma once

#include "glyphpak/format.h"

#include <cstddef>
#include <cstdint>

namespace glyphpak {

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

inline void put_u16(std::uint8_t* out, std::size_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace glyphpak
