// The compact block: a font block as firmware may store it instead of the plain one (export-c
// --compact; glyphpak's package keeps the plain block). Each glyph keeps its width and its ink
// box, and the box's rows are coded so that a row the same as the one above costs one bit. The
// decoder is runtime/glyphpak_compact.c, and the formats page describes it byte by byte:
//
//   0   C1                            no plain block starts so (its first byte is the height)
//   1   height, first, last, width byte, as bytes 0 to 3 of the plain block
//   5   offset unit u, 0 to 3         an offset counts units of 2^u bits
//   6   5 x (base, bits)              fields: width, rows, left, top, columns
//   16  2N offsets                    from the start of the glyph bits; FFFF: no glyph
//   16 + 2N  glyph bits, bit 0 of each byte first
//
// A glyph: each field is its base plus the next `bits` bits (0 bits: the base itself); rows 0
// means no ink, and nothing follows it. Then the box's first row, `columns` bits, pixel 0 first;
// each further row is 1 (the row above again) or 0 followed by its `columns` bits.
#pragma once

#include "glyphpak/package/font_view.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace glyphpak {

inline constexpr std::uint8_t compact_magic = 0xC1;
inline constexpr std::size_t compact_header_size = 16;

// The compact block of a valid plain block; nothing when its glyphs cannot all be addressed
// (offsets of 65,535 units of 8 bits).
std::optional<std::vector<std::uint8_t>> compact_block(const font_view& font);

} // namespace glyphpak
