// The numbers that fix the package and font block formats and the input limits.
// Every check in the program reads its limit from here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glyphpak {

// Package file: 6-byte header, then the slot table, then the font blocks.
inline constexpr std::uint8_t package_magic_0 = 0x1B;
inline constexpr std::uint8_t package_magic_1 = 0x45;
inline constexpr std::size_t package_header_size = 6;
inline constexpr std::size_t slot_count = 128;
inline constexpr std::size_t slot_size = 4;
inline constexpr std::uint32_t slot_table_size = slot_count * slot_size; // 512
inline constexpr std::uint32_t min_font_index = 1;
inline constexpr std::uint32_t max_font_index = slot_count;

// Font block: 4-byte font header, 16-bit offset table, glyph records.
inline constexpr std::size_t block_capacity = 65536;
inline constexpr std::size_t font_header_size = 4;
inline constexpr std::size_t glyph_header_size = 2;
inline constexpr std::uint32_t max_char_code = 255;
inline constexpr std::uint32_t max_glyph_width = 127;
inline constexpr std::uint32_t max_glyph_height = 100;
inline constexpr std::uint32_t max_header_value = 255; // width and height lines scan into one byte
inline constexpr std::uint8_t proportional_bit = 0x80;

// Font definition header block: 5 value lines, up to 3 free comment lines before them.
inline constexpr std::size_t header_value_lines = 5;
inline constexpr std::size_t max_header_lines = 8;
inline constexpr char header_mark = ';';

// Text lines: the most characters one read delivers.
inline constexpr std::size_t list_line_limit = 259;
inline constexpr std::size_t definition_line_limit = 500;

// Font list lines.
inline constexpr char comment_mark = ';';
inline constexpr char directory_line_mark[] = "FONTS: ";
inline constexpr char directory_separator = '\\';

// Glyph rows.
inline constexpr char ink_pixel = '#';
inline constexpr char background_pixel = '.';

// Log.
inline constexpr char log_file_name[] = "glyphpak.LOG";
inline constexpr std::size_t log_record_capacity = 4096;

// Exit statuses.
inline constexpr int exit_success = 0;
inline constexpr int exit_usage = 4;
inline constexpr int exit_failure = 8;

} // namespace glyphpak
