// Lays a font block out in a block buffer: the font header, the offset table, and each glyph
// record's header, as glyphpak/package/layout.h defines them. The compiler (row by row, as it
// reads a definition file) and the importer (from a whole font) both build their blocks with
// these steps, so the block's layout has one writer:
//
//   size = begin_block(bytes, header);              // font header, every offset entry 0
//   point_entry(bytes, header.first, code, size);   // for each drawn code, ascending:
//   size = begin_glyph_record(bytes, size, width);  //   width, bytes per row
//   ... height rows of bytes_per_row(width) bytes at `size` ...
//
// The caller checks the block's capacity; these steps write where they are told.
#pragma once

#include "glyphpak/package/layout.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace glyphpak {

struct block_header {
    std::uint32_t height = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::uint32_t max_width = 0;
    bool proportional = false;
};

// Writes the font header and an offset table of 0 entries (a code left out keeps its 0). Returns
// the size laid out so far: where the first glyph record goes.
inline std::size_t begin_block(std::uint8_t* block, const block_header& header) {
    const std::size_t records = glyph_records_start(header.first, header.last);
    std::memset(block, 0, records);
    block[height_position] = static_cast<std::uint8_t>(header.height);
    block[first_code_position] = static_cast<std::uint8_t>(header.first);
    block[last_code_position] = static_cast<std::uint8_t>(header.last);
    block[width_byte_position] = width_byte(header.max_width, header.proportional);
    return records;
}

// Points the offset entry of `code` at the glyph record that starts at `record`. The entry holds
// 16 bits: a record at 65,536 would read as 0, but no row fits there, so no such block is
// finished.
inline void point_entry(std::uint8_t* block, std::uint32_t first, std::uint32_t code,
                        std::size_t record) {
    put_u16(block + offset_entry_position(first, code), record);
}

// Writes a glyph record's header at `record`. Returns where its rows start.
inline std::size_t begin_glyph_record(std::uint8_t* block, std::size_t record,
                                      std::uint32_t width) {
    block[record] = static_cast<std::uint8_t>(width);
    block[record + 1] = static_cast<std::uint8_t>(bytes_per_row(width));
    return record + glyph_header_size;
}

} // namespace glyphpak
