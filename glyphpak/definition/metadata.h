// What a font block cannot carry and a definition file keeps in its header's free comment lines
// (the lines before the five value lines, which the compiler skips):
//
//   ; Source: DejaVu Sans Book, 12 px   where the font came from
//   ; Encoding: cp1251                  the code page its codes 0 to 255 stand for
//   ; Ascent: 10                        rows from the cell's top to the baseline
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

    bool empty() const { return source.empty() && encoding.empty() && !ascent; }
};

// The comment texts, without the "; " that the definition writer puts before each.
std::vector<std::string> metadata_comments(const font_metadata& metadata);

// Takes what the free header lines (as read, with or without their line ends) say; other lines
// are ignored, and of a keyword given twice the last counts.
font_metadata read_metadata(std::span<const std::string> header_lines);

} // namespace glyphpak
