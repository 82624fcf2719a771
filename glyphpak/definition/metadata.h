// What a font block cannot carry and a definition file keeps in its header's free comment lines
// (the lines before the five value lines, which the compiler skips):
//
//   ; Source: DejaVu Sans Book, 12 px   where the font came from
//   ; Encoding: cp1251                  the code page its codes 0 to 255 stand for
//   ; Ascent: 10                        rows from the cell's top to the baseline
//   ; Code points: U+0020-U+007E U+00B0 the character of each code, from the first code on
//
// The code points line stands for codes that are no code page's (import --codes dense): its
// items, each U+XXXX or a run U+XXXX-U+YYYY (hex, 4 to 6 digits), give the codes from the
// font's first code on, one code to a code point, in order. Where a definition has both, the
// code points line counts, not "; Encoding:".
//
// import writes them; export-c, export-bdf and extract read them back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak {

struct font_metadata {
    std::string source;
    std::string encoding;
    std::optional<std::uint32_t> ascent;
    std::vector<std::uint32_t> code_points; // of the codes from the first code on
    bool bad_code_points = false;           // a "; Code points:" line that is not a list of them

    bool empty() const {
        return source.empty() && encoding.empty() && !ascent && code_points.empty() &&
               !bad_code_points;
    }
};

// "U+0020-U+007E U+00B0": the code points, runs of consecutive ones as one item.
std::string code_points_text(const std::vector<std::uint32_t>& code_points);

// The comment texts, without the "; " that the definition writer puts before each.
std::vector<std::string> metadata_comments(const font_metadata& metadata);

// Takes what the free header lines (as read, with or without their line ends) say; other lines
// are ignored, and of a keyword given twice the last counts.
font_metadata read_metadata(std::span<const std::string> header_lines);

} // namespace glyphpak
