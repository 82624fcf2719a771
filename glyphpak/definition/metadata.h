// What a font block cannot carry and a definition file keeps in its header's free comment lines
// (the lines before the five value lines, which the compiler skips):
//
//   ; Source: DejaVu Sans Book, 12 px   where the font came from
//   ; Encoding: cp1251                  the code page its codes 0 to 255 stand for
//   ; Ascent: 10                        rows from the cell's top to the baseline
//   ; Code points: U+0020-U+007E U+00B0 the character of each code, from the first code on
//
// The code points line stands for codes that are not their code page's. Its items, apart by
// spaces, each in one of these forms (code points in hex, 4 to 6 digits; codes 0 to 255):
//
//   U+XXXX  U+XXXX-U+YYYY          the next codes, from the font's first code on (--codes dense)
//   C=U+XXXX  C-D=U+XXXX-U+YYYY    codes C to D, as many as the code points (--map)
//   NAME                           first only: the code page of the codes no other item names
//
// so that one mapped icon in a cp1251 font is "; Code points: cp1251 128=U+E000". The codes
// ascend from item to item. Where a definition has both, the code points line counts, not
// "; Encoding:" (the header has room for three free lines: the line replaces it).
//
// import writes them; export-c, export-bdf, extract and diff read them back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak {

// One code and the character it stands for.
struct code_point_override {
    std::uint32_t code = 0;
    std::uint32_t code_point = 0;

    bool operator==(const code_point_override&) const = default;
};

// What a "; Code points:" line says.
struct code_point_list {
    std::string page;                        // the code page of the codes the others leave out
    std::vector<std::uint32_t> from_first;   // of the codes from the font's first code on
    std::vector<code_point_override> placed; // the codes given by number, ascending

    bool empty() const { return page.empty() && from_first.empty() && placed.empty(); }
    bool operator==(const code_point_list&) const = default;
};

struct font_metadata {
    std::string source;
    std::string encoding; // "; Encoding:"
    std::optional<std::uint32_t> ascent;
    code_point_list code_points;
    bool bad_code_points = false; // a "; Code points:" line that does not read as one

    bool empty() const {
        return source.empty() && encoding.empty() && !ascent && code_points.empty() &&
               !bad_code_points;
    }
    bool has_code_points() const { return !code_points.empty() || bad_code_points; }
    // The code page of the codes the code points line does not name: the line's own when there
    // is one, else the encoding's.
    const std::string& code_page_name() const {
        return has_code_points() ? code_points.page : encoding;
    }
};

// "cp1251 U+0020-U+007E 128-143=U+E000-U+E00F": the items, runs of consecutive ones as one.
std::string code_points_text(const code_point_list& code_points);

// The code of each code point the line names, its leading items from `first_code` on; nothing
// when those codes run past 255 or into the codes given by number.
std::optional<std::vector<code_point_override>> named_code_points(const code_point_list& list,
                                                                  std::uint32_t first_code);

// The comment texts, without the "; " that the definition writer puts before each.
std::vector<std::string> metadata_comments(const font_metadata& metadata);

// Takes what the free header lines (as read, with or without their line ends) say; other lines
// are ignored, and of a keyword given twice the last counts.
font_metadata read_metadata(std::span<const std::string> header_lines);

} // namespace glyphpak
