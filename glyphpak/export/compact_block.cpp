/*
 * Re-encodes a plain font block in the compact form. Each glyph is cropped to its ink box, then
 * one base and bit count per field is chosen over the whole font, and only then can the glyphs be
 * turned into bits, since every field is written relative to its base. Last, the bit strings are
 * laid end to end with the finest offset unit that can address them all, and the header, offset
 * table and glyph bits are written.
 */
#include "glyphpak/export/compact_block.h"

#include <algorithm>
#include <array>
#include <bit>

namespace glyphpak {
namespace {

// Marks a code without a glyph, so a real offset can be 65,534 at most.
constexpr std::uint32_t no_glyph_offset = 0xFFFF;
constexpr std::uint32_t max_unit = 3;

// The order is part of the format: a field's value here sets where its base and bit count stand in
// the header.
enum field : std::size_t { width_field, rows_field, left_field, top_field, columns_field, field_count };

// A glyph as the compact block keeps it: its fields and its ink box's rows.
struct compact_glyph {
    std::uint32_t code = 0;
    std::array<std::uint32_t, field_count> fields{};
    std::vector<std::vector<bool>> rows; // the box's rows, `columns` pixels each
};

compact_glyph box_of(const glyph_view& glyph, std::uint32_t height) {
    compact_glyph out;
    out.code = glyph.code;
    out.fields[width_field] = glyph.width;
    // `left` and `top` start at the far edges and shrink; `right` and `bottom` are one past the
    // last ink pixel. Ink in columns 2 to 5 and rows 3 to 9 gives left 2, columns 4, top 3, rows
    // 7.
    std::uint32_t left = glyph.width, right = 0, top = height, bottom = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < glyph.width; ++x) {
            if (glyph.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    if (bottom == 0) {
        return out; // no ink: rows 0
    }
    out.fields[rows_field] = bottom - top;
    out.fields[left_field] = left;
    out.fields[top_field] = top;
    out.fields[columns_field] = right - left;
    for (std::uint32_t y = top; y < bottom; ++y) {
        std::vector<bool> row;
        for (std::uint32_t x = left; x < right; ++x) {
            row.push_back(glyph.pixel(x, y));
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

struct field_code {
    std::uint32_t base = 0;
    std::uint32_t bits = 0;
};

// The smallest base and bit count that hold the values of one field.
field_code code_of(const std::vector<compact_glyph>& glyphs, field f) {
    // A glyph without ink has zeros in these three fields, which are never written; counting them
    // would pull the base down to 0 and could cost every other glyph extra bits.
    const bool boxed = f == left_field || f == top_field || f == columns_field;
    std::uint32_t low = 0xFFFFFFFF, high = 0;
    for (const compact_glyph& glyph : glyphs) {
        if (boxed && glyph.fields[rows_field] == 0) {
            continue; // no box
        }
        low = std::min(low, glyph.fields[f]);
        high = std::max(high, glyph.fields[f]);
    }
    // No glyph supplied a value, so the field takes base 0 and 0 bits.
    if (low > high) {
        return {};
    }
    // Widths from 5 to 12 give base 5 and 3 bits, as the largest difference is 7. A field with the
    // same value everywhere takes 0 bits.
    return {low, static_cast<std::uint32_t>(std::bit_width(high - low))};
}

// Lowest bit first: 6 in 3 bits is written 0, 1, 1.
void put_bits(std::vector<bool>& out, std::uint32_t value, std::uint32_t bits) {
    for (std::uint32_t k = 0; k < bits; ++k) {
        out.push_back(((value >> k) & 1) != 0);
    }
}

// `codes` must come from a glyph list that includes this glyph; otherwise a value could lie below
// its base, and the subtraction would wrap.
std::vector<bool> glyph_bits(const compact_glyph& glyph,
                             const std::array<field_code, field_count>& codes) {
    std::vector<bool> out;
    const auto put_field = [&](field f) {
        put_bits(out, glyph.fields[f] - codes[f].base, codes[f].bits);
    };
    put_field(width_field);
    put_field(rows_field);
    if (glyph.fields[rows_field] == 0) {
        return out;
    }
    put_field(left_field);
    put_field(top_field);
    put_field(columns_field);
    for (std::size_t y = 0; y < glyph.rows.size(); ++y) {
        // The first row has no row above it and so carries no flag. Three equal rows of 6 pixels
        // take 6 + 1 + 1 = 8 bits instead of 18.
        if (y > 0) {
            const bool repeated = glyph.rows[y] == glyph.rows[y - 1];
            out.push_back(repeated);
            if (repeated) {
                continue;
            }
        }
        out.insert(out.end(), glyph.rows[y].begin(), glyph.rows[y].end());
    }
    return out;
}

} // namespace

std::optional<std::vector<std::uint8_t>> compact_block(const font_view& font) {
    std::vector<compact_glyph> glyphs;
    for (std::uint32_t code = font.first(); code <= font.last(); ++code) {
        if (const auto glyph = font.glyph(code)) {
            glyphs.push_back(box_of(*glyph, font.height()));
        }
    }
    std::array<field_code, field_count> codes{};
    for (std::size_t f = 0; f < field_count; ++f) {
        codes[f] = code_of(glyphs, static_cast<field>(f));
    }
    std::vector<std::vector<bool>> encoded;
    for (const compact_glyph& glyph : glyphs) {
        encoded.push_back(glyph_bits(glyph, codes));
    }
    // The smallest unit whose offsets all fit the table.
    for (std::uint32_t unit = 0; unit <= max_unit; ++unit) {
        const std::size_t step = std::size_t{1} << unit;
        std::vector<std::uint32_t> offsets;
        std::size_t at = 0;
        bool fits = true;
        for (const std::vector<bool>& bits : encoded) {
            // Rounds the start up to a whole unit: with unit 2 the step is 4 bits, so a glyph that
            // would start at bit 13 starts at 16 and its offset is 4.
            at = (at + step - 1) / step * step;
            // Only a glyph's start has to fit the table; the bits of the last one may run past the
            // highest offset.
            if (at / step >= no_glyph_offset) {
                fits = false;
                break;
            }
            offsets.push_back(static_cast<std::uint32_t>(at / step));
            at += bits.size();
        }
        if (!fits) {
            continue;
        }
        const std::uint32_t count = font.code_count();
        // `at` is now the end of the last glyph in bits, rounded up here to whole bytes. The zero
        // fill matters, because the loop below only sets bits and leaves the padding alone.
        std::vector<std::uint8_t> block(compact_header_size + 2 * count + (at + 7) / 8, 0);
        block[0] = compact_magic;
        std::copy(font.bytes.begin(), font.bytes.begin() + 4, block.begin() + 1);
        block[5] = static_cast<std::uint8_t>(unit);
        for (std::size_t f = 0; f < field_count; ++f) {
            block[6 + 2 * f] = static_cast<std::uint8_t>(codes[f].base);
            block[7 + 2 * f] = static_cast<std::uint8_t>(codes[f].bits);
        }
        // Every slot starts as having no glyph; the loop below overwrites those of the codes that
        // have one.
        for (std::uint32_t i = 0; i < count; ++i) {
            block[compact_header_size + 2 * i] = 0xFF;
            block[compact_header_size + 2 * i + 1] = 0xFF;
        }
        const std::size_t data = compact_header_size + 2 * count;
        for (std::size_t g = 0; g < glyphs.size(); ++g) {
            // Slots count from the font's first code, and each offset is stored low byte first.
            const std::size_t entry = compact_header_size + 2 * (glyphs[g].code - font.first());
            block[entry] = static_cast<std::uint8_t>(offsets[g] & 0xFF);
            block[entry + 1] = static_cast<std::uint8_t>(offsets[g] >> 8);
            std::size_t bit = static_cast<std::size_t>(offsets[g]) * step;
            for (const bool value : encoded[g]) {
                if (value) {
                    // Bit 11 of the glyph data is bit 3 of byte 1, mask 0x08.
                    block[data + bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
                }
                ++bit;
            }
        }
        return block;
    }
    // Even byte-sized units could not reach the start of every glyph.
    return std::nullopt;
}

} // namespace glyphpak
