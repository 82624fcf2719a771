#include "glyphpak/package/package_reader.h"

#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"

#include <algorithm>
#include <string_view>

namespace glyphpak {
namespace {

// The reader's sentences take every number as an unsigned long long (a byte as two hexadecimal
// digits), whatever its type here.
template <typename... Values>
std::string sentence(const char* format, Values... values) {
    return format_message(format, static_cast<unsigned long long>(values)...);
}

void add_error(std::vector<violation>& out, violation_code code, std::size_t offset,
               std::string text) {
    out.push_back(violation{code, offset, std::move(text), false});
}

void add_warning(std::vector<violation>& out, violation_code code, std::size_t offset,
                 std::string text) {
    out.push_back(violation{code, offset, std::move(text), true});
}

// One block being walked: its bytes up to the end of the file, and where its faults go.
struct block_walk {
    std::span<const std::uint8_t> data;
    std::size_t position; // file offset of data[0]
    unsigned index;
    std::vector<violation>& out;
    bool ok = true;

    void fail(violation_code code, std::size_t block_offset, std::string text) {
        add_error(out, code, position + block_offset, std::move(text));
        ok = false;
    }
};

// The mask of the bits of byte `k` of a row that lie beyond `width` pixels.
std::uint8_t bits_beyond_width(std::size_t width, std::size_t k) {
    const std::size_t inside = width > 8 * k ? std::min<std::size_t>(width - 8 * k, 8) : 0;
    return static_cast<std::uint8_t>(0xFFu << inside);
}

void check_ink_beyond_width(block_walk& walk, unsigned code, std::size_t record, std::size_t width,
                            std::size_t per_row, std::size_t height) {
    if (width == 0 || width >= 8 * per_row) {
        return;
    }
    // Only the bytes from the one holding pixel `width` on can have such bits: with the right
    // bytes per row, that is the last byte of each row.
    const std::size_t first_byte = width >> 3;
    const std::uint8_t* rows = walk.data.data() + record + glyph_header_size;
    std::uint8_t masks[256] = {}; // the stored bytes per row is one byte
    for (std::size_t k = first_byte; k < per_row; ++k) {
        masks[k] = bits_beyond_width(width, k);
    }
    // Most glyphs have no such bits: one pass without branches tells, and only a glyph that has
    // some is walked again to find the first.
    unsigned beyond = 0;
    if (first_byte + 1 == per_row) {
        // The usual case: only the last byte of each row, under one mask.
        const std::uint8_t* last = rows + first_byte;
        for (std::size_t y = 0; y < height; ++y) {
            beyond |= last[y * per_row];
        }
        beyond &= masks[first_byte];
    } else {
        for (std::size_t y = 0; y < height; ++y) {
            for (std::size_t k = first_byte; k < per_row; ++k) {
                beyond |= rows[y * per_row + k] & masks[k];
            }
        }
    }
    if (beyond == 0) {
        return;
    }
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t k = first_byte; k < per_row; ++k) {
            if ((rows[y * per_row + k] & masks[k]) != 0) {
                walk.fail(violation_code::ink_beyond_width,
                          record + glyph_header_size + y * per_row + k,
                          sentence(msg::ink_beyond_width, walk.index, code, y, width));
                return;
            }
        }
    }
}

// A record that does not fit: past 65,536 bytes of the block, or past the end of the file. It is
// reported where it starts, or at its offset table entry when it would start past the file.
void fail_record_does_not_fit(block_walk& walk, unsigned code, std::size_t entry,
                              std::size_t record, std::size_t end) {
    const std::size_t at = record <= walk.data.size() ? record : entry;
    if (end > block_capacity) {
        walk.fail(violation_code::block_too_large, at,
                  sentence(msg::block_too_large, walk.index, code, record));
    } else {
        walk.fail(violation_code::glyph_cut_off, at,
                  sentence(msg::glyph_cut_off, walk.index, code, record));
    }
}

// Checks the glyph record of `code` at block offset `record`; returns where it ends, or 0 when
// it does not fit (the rest of the block cannot be found then).
std::size_t check_glyph(block_walk& walk, unsigned code, std::size_t entry, std::size_t record,
                        std::size_t height, std::size_t width_limit) {
    const std::size_t available = walk.data.size();
    if (record + glyph_header_size > available || record + glyph_header_size > block_capacity) {
        fail_record_does_not_fit(walk, code, entry, record, record + glyph_header_size);
        return 0;
    }
    const std::size_t width = walk.data[record];
    const std::size_t per_row = walk.data[record + 1];
    if (width == 0 || width > width_limit) {
        walk.fail(violation_code::width_out_of_range, record,
                  sentence(msg::width_out_of_range, walk.index, code, width, width_limit));
    } else if (per_row != bytes_per_row(width)) {
        walk.fail(violation_code::bytes_per_row_wrong, record + 1,
                  sentence(msg::bytes_per_row_wrong, walk.index, code, per_row, width,
                           bytes_per_row(width)));
    }
    // The stored bytes per row say where the record ends, whatever the width.
    const std::size_t end = record + glyph_header_size + height * per_row;
    if (end > available || end > block_capacity) {
        fail_record_does_not_fit(walk, code, entry, record, end);
        return 0;
    }
    check_ink_beyond_width(walk, code, record, width, per_row, height);
    return end;
}

// Walks the offset table in code order and the glyph records it names; returns where the last
// record ends, or 0 when the walk had to stop.
std::size_t check_glyph_records(block_walk& walk, unsigned first, unsigned last, std::size_t height,
                                std::size_t width_limit) {
    const std::size_t records_start = glyph_records_start(first, last);
    std::size_t expected = records_start; // where the next record belongs: after the previous
    std::size_t previous = 0;
    // After an entry that names no usable record, where the next one belongs is unknown; it is
    // then taken as it stands, so that one bad entry is reported once.
    bool expected_known = true;
    for (unsigned code = first; code <= last; ++code) {
        const std::size_t entry = offset_entry_position(first, code);
        const std::size_t record = get_u16(walk.data.data() + entry);
        if (record == 0) {
            continue;
        }
        if (record < records_start) {
            walk.fail(violation_code::offset_into_table, entry,
                      sentence(msg::offset_into_table, walk.index, code, record, records_start));
            expected_known = false;
            continue;
        }
        if (record <= previous) {
            walk.fail(violation_code::offset_not_ascending, entry,
                      sentence(msg::offset_not_ascending, walk.index, code, record, previous));
            expected_known = false;
            continue;
        }
        previous = record;
        if (!expected_known) {
            expected_known = true;
        } else if (record > expected) {
            walk.fail(violation_code::glyph_gap, entry,
                      sentence(msg::glyph_gap, walk.index, code, record, expected));
        } else if (record < expected) {
            walk.fail(violation_code::glyph_overlap, entry,
                      sentence(msg::glyph_overlap, walk.index, code, record, expected));
        }
        // After a gap or an overlap the walk goes on from the record the table names, so that
        // one misplaced record is reported once.
        expected = check_glyph(walk, code, entry, record, height, width_limit);
        if (expected == 0) {
            return 0;
        }
    }
    return expected;
}

void check_fill_byte(const package_contents& package, const package_font& font,
                     std::vector<violation>& out, bool& ok) {
    if ((font.size & 1) == 0) {
        return;
    }
    const std::size_t at = font.position + font.size;
    if (at >= package.bytes.size()) {
        add_error(out, violation_code::fill_byte_missing, at,
                  sentence(msg::fill_byte_missing, font.index, font.size));
        ok = false;
    } else if (package.bytes[at] != fill_byte) {
        add_error(out, violation_code::fill_byte_not_zero, at,
                  sentence(msg::fill_byte_not_zero, font.index, package.bytes[at]));
        ok = false;
    }
}

// The slot's value must name a place where a block can start; returns false after reporting
// the first rule it breaks.
bool check_slot(const package_contents& package, const package_font& font,
                std::vector<violation>& out) {
    const std::size_t at = slot_position(font.index);
    const std::size_t payload = package.bytes.size() - package_header_size;
    if ((font.offset & 1) != 0) {
        add_error(out, violation_code::slot_odd, at,
                  sentence(msg::slot_odd, font.index, font.offset));
        return false;
    }
    if (font.offset < slot_table_size) {
        add_error(out, violation_code::slot_inside_table, at,
                  sentence(msg::slot_inside_table, font.index, font.offset));
        return false;
    }
    if (font.offset >= payload) {
        add_error(out, violation_code::slot_outside_payload, at,
                  sentence(msg::slot_outside_payload, font.index, font.offset, payload));
        return false;
    }
    return true;
}

package_font read_font(package_contents& package, std::uint32_t index) {
    package_font font;
    font.index = index;
    font.offset = package.slots[index - 1];
    font.position = block_file_position(font.offset);
    if (!check_slot(package, font, package.violations)) {
        return font;
    }
    const std::size_t size =
        check_block(package.bytes.subspan(font.position), font.position, index, package.violations);
    if (size == 0) {
        return font;
    }
    font.size = size;
    bool ok = true;
    check_fill_byte(package, font, package.violations, ok);
    if (ok) {
        font.valid = true;
        font.block = package.bytes.subspan(font.position, size);
    } else {
        font.size = 0;
    }
    return font;
}

// Which bytes of the payload the slots reach: bytes no block covers (a block left behind by a
// reused index) and blocks that share bytes. Only looked at once every block is valid, since an
// invalid block's extent is unknown.
void check_layout(package_contents& package) {
    struct extent {
        std::size_t begin, end; // file offsets, fill byte included
        std::uint32_t index;
    };
    std::vector<extent> extents;
    for (const package_font& font : package.fonts) {
        extents.push_back(
            {font.position, font.position + padded_block_size(font.size), font.index});
    }
    std::stable_sort(extents.begin(), extents.end(),
                     [](const extent& a, const extent& b) { return a.begin < b.begin; });
    std::size_t covered = package_header_size + slot_table_size;
    std::uint32_t covering = 0; // the index whose block reaches furthest so far
    for (const extent& block : extents) {
        if (block.begin > covered) {
            add_warning(
                package.violations, violation_code::bytes_unreached, covered,
                sentence(msg::bytes_unreached, covered, block.begin - 1, block.begin - covered));
        } else if (block.begin < covered && covering != 0) {
            add_warning(
                package.violations, violation_code::blocks_overlap, block.begin,
                sentence(msg::blocks_overlap, block.index, block.begin, block.end - 1, covering));
        }
        if (block.end > covered) {
            covered = block.end;
            covering = block.index;
        }
    }
    const std::size_t size = package.bytes.size();
    if (covered < size) {
        add_warning(package.violations, violation_code::bytes_unreached, covered,
                    sentence(msg::bytes_unreached, covered, size - 1, size - covered));
    }
}

// The header and the slot table; false when the rest of the file cannot be read as a package.
bool read_header_and_slots(package_contents& package) {
    const std::span<const std::uint8_t> bytes = package.bytes;
    if (bytes.size() >= 2 && (bytes[0] != package_magic_0 || bytes[1] != package_magic_1)) {
        add_error(package.violations, violation_code::bad_magic,
                  bytes[0] != package_magic_0 ? 0 : 1,
                  sentence(msg::bad_magic, bytes[0], bytes[1]));
        return false;
    }
    if (bytes.size() < package_header_size) {
        add_error(package.violations, violation_code::header_cut_off, 0,
                  sentence(msg::header_cut_off, bytes.size()));
        return false;
    }
    package.payload_length = get_u32(bytes.data() + payload_length_position);
    const std::size_t payload = bytes.size() - package_header_size;
    if (package.payload_length != payload) {
        add_error(package.violations, violation_code::payload_length_mismatch,
                  payload_length_position,
                  sentence(msg::payload_length_mismatch, package.payload_length, payload));
    }
    if (bytes.size() < package_header_size + slot_table_size) {
        add_error(package.violations, violation_code::slot_table_cut_off, package_header_size,
                  sentence(msg::slot_table_cut_off, bytes.size()));
        return false;
    }
    for (std::uint32_t index = min_font_index; index <= max_font_index; ++index) {
        package.slots[index - 1] = get_u32(bytes.data() + slot_position(index));
    }
    return true;
}

} // namespace

std::size_t check_block(std::span<const std::uint8_t> data, std::size_t position,
                        std::uint32_t index, std::vector<violation>& out) {
    block_walk walk{data, position, index, out};
    if (data.size() < font_header_size) {
        walk.fail(violation_code::font_header_cut_off, 0,
                  sentence(msg::font_header_cut_off, index));
        return 0;
    }
    const unsigned height = data[height_position];
    const unsigned first = data[first_code_position];
    const unsigned last = data[last_code_position];
    const unsigned max_width = data[width_byte_position] & max_width_mask;
    if (height < 1 || height > max_glyph_height) {
        walk.fail(violation_code::height_out_of_range, height_position,
                  sentence(msg::height_out_of_range, index, height));
    }
    if (first > last) {
        walk.fail(violation_code::first_after_last, first_code_position,
                  sentence(msg::first_after_last, index, first, last));
    }
    if (max_width < 1) {
        walk.fail(violation_code::max_width_out_of_range, width_byte_position,
                  sentence(msg::max_width_out_of_range, index, max_width));
    }
    // The height sizes every record and the range sizes the table: without them the records
    // cannot be found.
    if (height < 1 || height > max_glyph_height || first > last) {
        return 0;
    }
    if (data.size() < glyph_records_start(first, last)) {
        walk.fail(violation_code::offset_table_cut_off, font_header_size,
                  sentence(msg::offset_table_cut_off, index, first, last));
        return 0;
    }
    // With a broken maximum width the widths are still held to the format's limit.
    const std::size_t width_limit = max_width >= 1 ? max_width : max_glyph_width;
    const std::size_t end = check_glyph_records(walk, first, last, height, width_limit);
    return walk.ok ? end : 0;
}

package_contents read_package(std::span<const std::uint8_t> bytes) {
    package_contents package;
    package.bytes = bytes;
    if (read_header_and_slots(package)) {
        for (std::uint32_t index = min_font_index; index <= max_font_index; ++index) {
            if (package.slots[index - 1] != 0) {
                package.fonts.push_back(read_font(package, index));
            }
        }
        if (package.valid()) {
            check_layout(package);
        }
    }
    std::stable_sort(package.violations.begin(), package.violations.end(),
                     [](const violation& a, const violation& b) { return a.offset < b.offset; });
    return package;
}

std::size_t package_contents::error_count() const {
    return static_cast<std::size_t>(std::count_if(violations.begin(), violations.end(),
                                                  [](const violation& v) { return !v.warning; }));
}

std::size_t package_contents::warning_count() const {
    return violations.size() - error_count();
}

const package_font* package_contents::font(std::uint32_t index) const {
    for (const package_font& candidate : fonts) {
        if (candidate.index == index) {
            return &candidate;
        }
    }
    return nullptr;
}

} // namespace glyphpak
