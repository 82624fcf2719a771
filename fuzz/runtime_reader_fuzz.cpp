// The runtime decoder against the package reader: on every input both come to the same verdict.
// A package the runtime opens and all of whose fonts it finds is one the reader calls valid, and
// the other way round; where the runtime refuses, the reader reports a fault of the matching
// kind; and for every font both accept, both give the same glyphs, byte for byte.
//
// The runtime stops at the first fault; the reader goes on and reports them all, in file order.
// So a runtime code is matched against every fault the reader reports for the same thing (the
// package, or that font's block), not against its first one. The kinds match like this:
//
//   GLYPHPAK_E_TRUNCATED        header_cut_off, slot_table_cut_off
//   GLYPHPAK_E_BAD_MAGIC        bad_magic
//   GLYPHPAK_E_BAD_LENGTH       payload_length_mismatch
//   GLYPHPAK_E_BAD_SLOT         slot_odd, slot_inside_table, slot_outside_payload
//   GLYPHPAK_E_BAD_HEIGHT       height_out_of_range
//   GLYPHPAK_E_BAD_RANGE        first_after_last
//   GLYPHPAK_E_BAD_MAX_WIDTH    max_width_out_of_range
//   GLYPHPAK_E_BLOCK_TRUNCATED  font_header_cut_off, offset_table_cut_off, glyph_cut_off
//   GLYPHPAK_E_BAD_GLYPH_OFFSET offset_into_table, offset_not_ascending, glyph_gap, glyph_overlap
//   GLYPHPAK_E_BAD_GLYPH_WIDTH  width_out_of_range
//   GLYPHPAK_E_BAD_ROW_BYTES    bytes_per_row_wrong
//   GLYPHPAK_E_STRAY_BITS       ink_beyond_width
//   GLYPHPAK_E_BLOCK_TOO_LARGE  block_too_large
//   GLYPHPAK_E_BAD_FILL         fill_byte_missing, fill_byte_not_zero
//
// The reader's two warnings (blocks_overlap, bytes_unreached) are not faults for either. Inputs
// are taken as they are and once more with the header repaired, as in the runtime harness.
#include "fuzz/fuzz_check.h"
#include "glyphpak/package/package_reader.h"
#include "glyphpak_font.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace {

using glyphpak::violation;
using glyphpak::violation_code;
using vc = violation_code;

std::vector<violation_code> reader_kinds(int runtime_code) {
    switch (runtime_code) {
    case GLYPHPAK_E_TRUNCATED:
        return {vc::header_cut_off, vc::slot_table_cut_off};
    case GLYPHPAK_E_BAD_MAGIC:
        return {vc::bad_magic};
    case GLYPHPAK_E_BAD_LENGTH:
        return {vc::payload_length_mismatch};
    case GLYPHPAK_E_BAD_SLOT:
        return {vc::slot_odd, vc::slot_inside_table, vc::slot_outside_payload};
    case GLYPHPAK_E_BAD_HEIGHT:
        return {vc::height_out_of_range};
    case GLYPHPAK_E_BAD_RANGE:
        return {vc::first_after_last};
    case GLYPHPAK_E_BAD_MAX_WIDTH:
        return {vc::max_width_out_of_range};
    case GLYPHPAK_E_BLOCK_TRUNCATED:
        return {vc::font_header_cut_off, vc::offset_table_cut_off, vc::glyph_cut_off};
    case GLYPHPAK_E_BAD_GLYPH_OFFSET:
        return {vc::offset_into_table, vc::offset_not_ascending, vc::glyph_gap, vc::glyph_overlap};
    case GLYPHPAK_E_BAD_GLYPH_WIDTH:
        return {vc::width_out_of_range};
    case GLYPHPAK_E_BAD_ROW_BYTES:
        return {vc::bytes_per_row_wrong};
    case GLYPHPAK_E_STRAY_BITS:
        return {vc::ink_beyond_width};
    case GLYPHPAK_E_BLOCK_TOO_LARGE:
        return {vc::block_too_large};
    case GLYPHPAK_E_BAD_FILL:
        return {vc::fill_byte_missing, vc::fill_byte_not_zero};
    default:
        return {};
    }
}

bool reports(const std::vector<violation>& faults, int runtime_code) {
    for (const violation& fault : faults) {
        for (violation_code kind : reader_kinds(runtime_code)) {
            if (!fault.warning && fault.code == kind) {
                return true;
            }
        }
    }
    return false;
}

bool is_package_fault(const violation& fault) {
    return !fault.warning && fault.code <= vc::slot_outside_payload;
}

// Both accepted the font: the same header fields and the same glyphs at the same bytes.
void compare_glyphs(const glyphpak_font& font, const glyphpak::font_view& view) {
    FUZZ_CHECK(font.block == view.bytes.data());
    FUZZ_CHECK(font.height == view.height() && font.first == view.first() &&
               font.last == view.last() && font.max_width == view.max_width() &&
               font.proportional == view.proportional());
    for (unsigned code = 0; code < 256; ++code) {
        glyphpak_glyph glyph;
        const int status = glyphpak_find_glyph(&font, code, &glyph);
        const auto expected = view.glyph(code);
        FUZZ_CHECK((status == 0) == expected.has_value());
        if (expected) {
            FUZZ_CHECK(glyph.width == expected->width &&
                       glyph.bytes_per_row == expected->bytes_per_row &&
                       glyph.rows == expected->rows);
        }
    }
}

void compare_font(const glyphpak_package& package, const glyphpak::package_contents& contents,
                  std::span<const std::uint8_t> bytes, unsigned index) {
    glyphpak_font font;
    const int status = glyphpak_find_font(&package, index, &font);
    const glyphpak::package_font* expected = contents.font(index);
    if (expected == nullptr) {
        FUZZ_CHECK(status == GLYPHPAK_E_NO_FONT);
        return;
    }
    FUZZ_CHECK((status == 0) == expected->valid);
    if (status == 0) {
        compare_glyphs(font, expected->view());
        return;
    }
    // The block's own faults, as the reader finds them; the fill byte comes after the block.
    std::vector<violation> faults;
    const std::size_t size =
        glyphpak::check_block(bytes.subspan(expected->position), expected->position, index, faults);
    if (status == GLYPHPAK_E_BAD_FILL) {
        FUZZ_CHECK(size != 0 && faults.empty());
        std::vector<violation> at_fill;
        for (const violation& fault : contents.violations) {
            if (fault.offset == expected->position + size) {
                at_fill.push_back(fault);
            }
        }
        FUZZ_CHECK(reports(at_fill, status));
    } else {
        FUZZ_CHECK(size == 0 && reports(faults, status));
    }
}

void compare(std::span<const std::uint8_t> bytes) {
    const glyphpak::package_contents contents = glyphpak::read_package(bytes);
    glyphpak_package package;
    const int opened = glyphpak_open(&package, bytes.data(), bytes.size());
    if (opened != 0) {
        FUZZ_CHECK(!contents.valid());
        FUZZ_CHECK(reports(contents.violations, opened));
        return;
    }
    for (const violation& fault : contents.violations) {
        FUZZ_CHECK(!is_package_fault(fault));
    }
    bool all_found = true;
    for (unsigned index = 1; index <= GLYPHPAK_FONT_COUNT; ++index) {
        compare_font(package, contents, bytes, index);
        glyphpak_font font;
        const int status = glyphpak_find_font(&package, index, &font);
        all_found = all_found && (status == 0 || status == GLYPHPAK_E_NO_FONT);
    }
    FUZZ_CHECK(all_found == contents.valid());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    compare({data, size});
    if (size >= 6) {
        std::unique_ptr<std::uint8_t[]> repaired(new std::uint8_t[size]);
        std::memcpy(repaired.get(), data, size);
        const std::size_t payload = size - 6;
        repaired[0] = 0x1B;
        repaired[1] = 0x45;
        for (std::size_t i = 0; i < 4; ++i) {
            repaired[2 + i] = static_cast<std::uint8_t>(payload >> (8 * i));
        }
        compare({repaired.get(), size});
    }
    return 0;
}
