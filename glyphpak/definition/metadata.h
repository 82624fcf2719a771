// What a font block cannot carry and a definition file keeps in its header's free comment lines
// (the lines before the five value lines, which the compiler skips):
//
//   ; Source: DejaVu Sans Book, 12 px   where the font came from
//   ; Encoding: cp1251                  the code page its codes 0 to 255 stand for
//   ; Ascent: 10                        rows from the cell's top to the baseline
//
// Codes that stand for other characters than their code page's (import --map puts icons there)
// follow the code page's name on its line, each a code and its code point or a run of both:
//
//   ; Encoding: latin1, 128-143=U+E000-U+E00F, 160=U+F001
//
// The header has room for three free lines, so the code points share the code page's line.
// import writes them; export-c, export-bdf, extract and diff read them back.
#pragma once

#include "glyphpak/definition/format.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak {

// One code that stands for `code_point` instead of its code page's character.
struct code_point_override {
    std::uint32_t code = 0;
    std::uint32_t code_point = 0;

    bool operator==(const code_point_override&) const = default;
};

struct font_metadata {
    std::string source;
    std::string encoding; // the code page's name alone
    std::optional<std::uint32_t> ascent;
    std::vector<code_point_override> code_points; // ascending codes, each once; with `encoding`

    bool empty() const {
        return source.empty() && encoding.empty() && !ascent && code_points.empty();
    }
};

// The most the code points may take on their line: the rest of a comment line holds
// "Encoding: ", the longest code page name and the separator.
inline constexpr std::size_t max_code_points_length = max_comment_length - 40;

// "128-143=U+E000-U+E00F, 160=U+F001": runs of codes whose code points follow each other.
std::string code_points_text(const std::vector<code_point_override>& code_points);

// The comment texts, without the "; " that the definition writer puts before each.
std::vector<std::string> metadata_comments(const font_metadata& metadata);

// Takes what the free header lines (as read, with or without their line ends) say; other lines
// are ignored, and of a keyword given twice the last counts. An encoding line whose code points
// do not read as written above (a malformed entry, codes not ascending, a code past 255 or a
// code point past U+10FFFF) is ignored whole, so no font is drawn from half a map.
font_metadata read_metadata(std::span<const std::string> header_lines);

} // namespace glyphpak
