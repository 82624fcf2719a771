// The package reader: a font package held in memory, checked against every rule of the package
// and block formats and seen through read-only views.
//
//     std::span<const std::uint8_t> bytes = ...;          // the whole file, e.g. read_file_bytes()
//     const package_contents package = read_package(bytes);
//     for (const violation& v : package.violations) { ... v.offset, v.text, v.warning ... }
//     if (const package_font* font = package.font(3); font && font->valid) {
//         const font_view view = font->view();             // height(), first(), glyph(code), ...
//     }
//
// Nothing is thrown and nothing outside `bytes` is ever read, whatever the bytes are: every fault
// becomes a `violation` (a code, the file offset it concerns, one plain sentence, and whether it
// is only a warning). A font's view is handed out only for a block that validated completely, so
// its accessors need no checks. The contents refer into `bytes`, which must outlive them.
#pragma once

#include "glyphpak/package/font_view.h"
#include "glyphpak/package/layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace glyphpak {

enum class violation_code : std::uint8_t {
    // Package header and slot table.
    header_cut_off,          // the file is shorter than its 6-byte header
    bad_magic,               // the first two bytes are not 1B 45
    payload_length_mismatch, // the payload length is not the file size minus 6
    slot_table_cut_off,      // the file ends inside the slot table
    slot_odd,                // a slot holds an odd offset
    slot_inside_table,       // a slot holds an offset below 512
    slot_outside_payload,    // a slot points at or past the end of the file
    // Font block.
    font_header_cut_off,    // the block's 4-byte font header runs past the end of the file
    height_out_of_range,    // height not 1 to 100
    first_after_last,       // first code above the last code
    max_width_out_of_range, // maximum width not 1 to 127
    offset_table_cut_off,   // the offset table runs past the end of the file
    offset_into_table,      // a glyph offset points into the font header or the offset table
    offset_not_ascending,   // a glyph offset not above the previous code's offset
    glyph_gap,              // a glyph record starts after the end of the previous one
    glyph_overlap,          // a glyph record starts before the end of the previous one
    glyph_cut_off,          // a glyph record runs past the end of the file
    block_too_large,        // a glyph record runs past 65,536 bytes of its block
    width_out_of_range,     // glyph width 0 or above the font's maximum width
    bytes_per_row_wrong,    // bytes per row not ((width - 1) >> 3) + 1
    ink_beyond_width,       // a bit beyond the glyph's width is set
    fill_byte_missing,      // an odd block ends the file, without its fill byte
    fill_byte_not_zero,     // the byte after an odd block is not 00
    // Layout of the payload: warnings, since a reused index leaves both behind.
    blocks_overlap,  // two slots reach blocks that share bytes
    bytes_unreached, // bytes of the payload that no slot reaches
};

struct violation {
    violation_code code{};
    std::size_t offset = 0; // the file offset of the byte or structure concerned
    std::string text;       // one plain sentence, without a final full stop
    bool warning = false;   // true only for blocks_overlap and bytes_unreached
};

// The font of one non-zero slot.
struct package_font {
    std::uint32_t index = 0;  // font index, 1 to 128
    std::uint32_t offset = 0; // the slot's value: counted from the slot table's first byte
    std::size_t position = 0; // where the block lies in the file: offset + 6
    std::size_t size = 0;     // the block's bytes, fill byte excluded; 0 unless valid
    bool valid = false;       // the block and its fill byte broke no rule
    std::span<const std::uint8_t> block; // the block's bytes; empty unless valid

    font_view view() const { return font_view{block}; } // only for a valid font
};

struct package_contents {
    std::span<const std::uint8_t> bytes;
    std::uint32_t payload_length = 0;              // as stored; 0 when the header is cut off
    std::array<std::uint32_t, slot_count> slots{}; // as stored; all 0 when the table is cut off
    std::vector<package_font> fonts;               // one per non-zero slot, in index order
    std::vector<violation> violations;             // in file order

    std::size_t error_count() const;
    std::size_t warning_count() const;
    bool valid() const { return error_count() == 0; }    // warnings allowed
    const package_font* font(std::uint32_t index) const; // nullptr when the slot is 0
};

package_contents read_package(std::span<const std::uint8_t> bytes);

// Checks one font block on its own: `data` starts at the block's first byte and runs to the end
// of what is available (the block's size is found by walking its glyph records); `position` is
// the file offset of data[0], used only for the offsets of violations, and `index` names the
// font in their sentences. Appends a violation per broken rule and returns the block's size, or
// 0 when it broke any rule. The fill byte is the package's business, not checked here.
std::size_t check_block(std::span<const std::uint8_t> data, std::size_t position,
                        std::uint32_t index, std::vector<violation>& out);

} // namespace glyphpak
