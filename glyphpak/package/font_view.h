// One font block in memory, seen through its fields: the one picture of a font that the compiler
// produces, the package writer appends, the reader yields and the renderers and exporters read.
// The view does not check the block: it is built only over a block that the compiler laid out or
// that the package reader has validated, so every offset in it lies inside `bytes`.
#pragma once

#include "glyphpak/package/layout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace glyphpak {

struct glyph_view {
    std::uint32_t code = 0;
    std::uint32_t width = 0;
    std::uint32_t bytes_per_row = 0;
    const std::uint8_t* rows = nullptr; // height x bytes_per_row bytes, top row first

    bool pixel(std::uint32_t x, std::uint32_t y) const {
        return (rows[y * bytes_per_row + (x >> 3)] >> (x & 7)) & 1;
    }
    std::span<const std::uint8_t> row(std::uint32_t y) const {
        return {rows + y * bytes_per_row, bytes_per_row};
    }
};

struct font_view {
    std::span<const std::uint8_t> bytes; // the whole block, fill byte excluded

    std::uint32_t height() const { return bytes[height_position]; }
    std::uint32_t first() const { return bytes[first_code_position]; }
    std::uint32_t last() const { return bytes[last_code_position]; }
    std::uint32_t max_width() const { return bytes[width_byte_position] & max_width_mask; }
    bool proportional() const { return (bytes[width_byte_position] & proportional_bit) != 0; }
    std::uint32_t code_count() const { return last() - first() + 1; }
    std::size_t size() const { return bytes.size(); }

    // The offset table entry of `code`: 0 when the code lies outside the range or is not drawn.
    std::uint32_t glyph_offset(std::uint32_t code) const {
        if (code < first() || code > last()) {
            return 0;
        }
        return get_u16(bytes.data() + offset_entry_position(first(), code));
    }

    std::optional<glyph_view> glyph(std::uint32_t code) const {
        const std::uint32_t offset = glyph_offset(code);
        if (offset == 0) {
            return std::nullopt;
        }
        const std::uint8_t* record = bytes.data() + offset;
        return glyph_view{code, record[0], record[1], record + glyph_header_size};
    }
};

} // namespace glyphpak
