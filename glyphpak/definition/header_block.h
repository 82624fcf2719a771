// The header block of a definition file, as the compiler and the editor's document both read it:
// the lines from the first on that start with ";", 5 to 8 of them. The last five are the value
// lines (first code, last code, kind, maximum width, height); the ones before them are free
// lines, which the compiler skips and the tools keep what a block cannot carry in
// (metadata.h).
#pragma once

#include "glyphpak/definition/format.h"

#include <cstddef>
#include <string_view>

namespace glyphpak {

constexpr bool is_header_line(std::string_view line) {
    return !line.empty() && line.front() == header_mark;
}

// A header block of `count` lines has all five values and no more lines than a header holds.
constexpr bool header_count_fits(std::size_t count) {
    return count >= header_value_lines && count <= max_header_lines;
}

// Of a header block of `count` lines (header_count_fits): the free lines before the values,
// and where value line `k` (0 to 4) stands among the block's lines, counted from 0.
constexpr std::size_t free_header_line_count(std::size_t count) {
    return count - header_value_lines;
}
constexpr std::size_t value_line_position(std::size_t count, std::size_t k) {
    return free_header_line_count(count) + k;
}

} // namespace glyphpak
