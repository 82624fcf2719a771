// The header block of a definition file: the lines from the first on that start with ";", 5 to 8
// of them. The last five are the value lines (first code, last code, kind, maximum width,
// height); the ones before them are free lines, which the compiler skips and the tools keep what
// a block cannot carry in (metadata.h). One reader takes the block in, a line at a time: the
// compiler gives it the lines of the file as they come, the editor's document the lines it holds,
// so both end the block at the same line and find the same values in the same lines.
#pragma once

#include "glyphpak/definition/format.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace glyphpak {

constexpr bool is_header_line(std::string_view line) {
    return !line.empty() && line.front() == header_mark;
}

// A header block of `count` lines has all five values and no more lines than a header holds.
constexpr bool header_count_fits(std::size_t count) {
    return count >= header_value_lines && count <= max_header_lines;
}

// Where value line `k` (0 to 4) stands among the lines of a block of `count` lines that fits,
// counted from 0: after the free lines.
constexpr std::size_t value_line_position(std::size_t count, std::size_t k) {
    return count - header_value_lines + k;
}

class header_block {
  public:
    // What the line given to take() was.
    enum class step {
        kept,     // a header line, now line count() - 1 of the block
        ended,    // no header line: the block ended before it
        too_many, // a header line past the most a block holds; it is counted, not kept
    };

    // Takes the next line, as read (with or without its line end). After `ended`, the block
    // takes no more lines.
    step take(std::string_view line);

    // The header lines met, those past the most a block holds too.
    std::size_t lines_met() const { return met_; }
    // The lines kept (at most max_header_lines), lines 1 to count() of the file.
    std::size_t count() const { return kept_; }
    std::string_view line(std::size_t k) const { return lines_[k]; }

    // All five values and no more lines than a block holds.
    bool complete() const { return header_count_fits(met_); }

    // Of a complete block: value line `k` (0 to 4), its 1-based line number, and the free lines
    // before the values.
    std::string_view value_line(std::size_t k) const {
        return lines_[value_line_position(kept_, k)];
    }
    unsigned long value_line_number(std::size_t k) const {
        return static_cast<unsigned long>(value_line_position(kept_, k) + 1);
    }
    std::span<const std::string> free_lines() const {
        return std::span<const std::string>(lines_.data(), value_line_position(kept_, 0));
    }

  private:
    std::array<std::string, max_header_lines> lines_;
    std::size_t kept_ = 0;
    std::size_t met_ = 0;
    bool ended_ = false;
};

} // namespace glyphpak
