// What one compile_font call found, beside its exact messages: which fault ended it and the
// values it had read up to there. The messages stay as they are; a tool that explains a fault in
// plain words (lint's notes) reads these values instead of reading the file a second time.
#pragma once

#include "glyphpak/definition/format.h"
#include "glyphpak/definition/metadata.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace glyphpak {

// The fault that ended the call, one per message family; none when the block was compiled.
enum class definition_fault {
    none,
    open_failed,            // fopen
    read_failed,            // fgets
    too_many_header_lines,  // (1)
    file_ends_in_header,    // (2)
    too_few_header_lines,   // (3)
    value_without_colon,    // (4a) (5a) (6a) (7a) (8a); `value_slot` says which
    value_invalid,          // (4b) (5b) (6b) (7b) (8b)
    value_too_large,        // (7c) (8c)
    last_below_first,       // (9)
    index_invalid,          // (11a); `index_case` says why
    row_empty,              // (11b)
    glyph_too_large,        // (11c)
    row_wider_than_maximum, // (11d)
    row_width_differs,      // (11e)
    row_bad_character,      // (11f)
    row_byte_too_large,     // (11g)
    row_end_too_large,      // (11h)
    no_rows,                // (12)
    rows_missing,           // (13)
};

// Why a line where a character code was due was refused.
enum class index_case {
    not_a_number,
    above_last,       // the number is above the header's last code
    not_above_latest, // the number is below the next code that may come (out of order, repeated)
};

// The five value lines, in the order the header gives them.
enum class value_slot { first, last, kind, max_width, height };

// One value line as the compiler read it.
struct value_reading {
    unsigned long line = 0;    // 0 when the compiler did not get to this line
    std::string text;          // the line as read, line end included
    std::size_t colon = 0;     // where its last ":" stands (the value is read from there)
    bool has_colon = false;    //
    bool has_number = false;   // a number (or, for the kind, a word) was scanned after the colon
    std::uint32_t number = 0;  // the number scanned, before the range checks
    std::size_t value_end = 0; // where the number or the word ends in `text`
};

struct compile_findings {
    definition_fault fault = definition_fault::none;
    unsigned long fault_line = 0;        // the line the message names
    value_slot slot = value_slot::first; // the value line of a header value fault
    index_case index = index_case::not_a_number;
    std::string line_text; // the line last read when the fault was found, line end included

    std::size_t header_lines = 0; // ";" lines stored; they are lines 1 to header_lines
    // The free lines before the five value lines, as read, and what they record: the tools take
    // them from here rather than reading the file a second time.
    std::vector<std::string> free_header_lines;
    font_metadata metadata;
    std::array<value_reading, header_value_lines> values{};
    bool header_read = false; // all five values passed their checks
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    bool proportional = false;
    std::uint32_t max_width = 0;
    std::uint32_t height = 0;

    // The glyph section where the call ended.
    unsigned long lines_read = 0;     // lines delivered; a last line without a line end counts
    unsigned long lines_handled = 0;  // the last line handled (a last line without one is not)
    std::uint32_t index_number = 0;   // the number on a refused index line
    bool in_character = false;        // rows of `next_code` were due
    std::uint32_t next_code = 0;      // the code being drawn, or the next that may come
    unsigned long character_line = 0; // the index line of the code being drawn or last drawn
    unsigned long last_row_line = 0;  // the line of the latest complete character's last row
    std::uint32_t rows = 0;           // rows drawn of the code being drawn
    std::size_t width = 0;            // its first row's length
    std::size_t row_length = 0;       // the length of the row that was refused
    std::size_t block_size = 0;       // bytes laid out when the call ended
};

} // namespace glyphpak
