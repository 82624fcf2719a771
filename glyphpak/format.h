// The input limits of the text formats. The binary layout of the
// package and of a font block is in glyphpak/format/layout.h. Every check reads its limit here.
#pragma once

#include "glyphpak/format/layout.h"

#include <cstddef>
#include <cstdint>

namespace glyphpak {

// Font definition header block: 5 value lines, up to 3 free comment lines before them.
inline constexpr std::size_t header_value_lines = 5;
inline constexpr std::size_t max_header_lines = 8;
inline constexpr char header_mark = ';';
inline constexpr std::uint32_t max_header_value = 255; // width and height lines scan into one byte

// Text lines: the most characters one read delivers.
inline constexpr std::size_t list_line_limit = 259;
inline constexpr std::size_t definition_line_limit = 500;
// The bytes the text rules treat specially: a carriage return directly before a line feed is
// dropped, and 0x1A ends the file's data.
inline constexpr char line_feed = '\n';
inline constexpr char carriage_return = '\r';
inline constexpr char end_of_data = 0x1A;

// Font list lines.
inline constexpr char comment_mark = ';';
inline constexpr char directory_line_mark[] = "FONTS: ";
inline constexpr char directory_separator = '\\';

// Glyph rows.
inline constexpr char ink_pixel = '#';
inline constexpr char background_pixel = '.';

} // namespace glyphpak
