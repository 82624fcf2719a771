// Which codes an import draws: ranges of codes or of code points, and the characters of a UTF-8
// text, each taken to its code through the font's code page. The result is a set of codes
// 0 to 255; the font block holds the lowest to the highest of those that the font draws.
#pragma once

#include "glyphpak/definition/metadata.h"
#include "glyphpak/encoding/code_pages.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/log/reporter.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak {

using code_set = std::bitset<256>;

// "A-B" or "A": codes 0 to 255, or code points written U+XXXX (both ends of one kind).
struct range_text {
    bool code_points = false;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// Reads a --range value; on failure returns nothing and sets `error` to what is wrong.
std::optional<range_text> parse_range(std::string_view text, failure& error);

// The code points of a UTF-8 text. On a malformed sequence (a bad or missing continuation, an
// overlong form, a surrogate, past U+10FFFF) returns false with `bad_offset` its byte offset.
bool decode_utf8(std::string_view text, std::vector<std::uint32_t>& code_points,
                 std::size_t& bad_offset);

// "SOURCE:CODE" (--map): the font's characters SOURCE, a code point U+XXXX or a run
// U+XXXX-U+YYYY (or, for a font without a Unicode map, its own codes in decimal), placed at the
// codes from CODE on.
struct code_mapping {
    std::uint32_t first = 0; // the font's character codes
    std::uint32_t last = 0;
    std::uint32_t code = 0; // where `first` goes
};

// Reads a --map value; on failure returns nothing and sets `error` to what is wrong.
std::optional<code_mapping> parse_mapping(std::string_view text, failure& error);

struct code_selection {
    code_set codes;
    code_set named; // codes of characters asked for by name: each the font lacks is said
    std::vector<code_point_override> mapped; // ascending codes; each also in codes and named
};

// Adds the codes of a mapping, each drawn with its mapped character whatever the code page
// gives it. False, with `error` set, when a code is mapped twice.
bool select_mapping(const code_mapping& mapping, std::string_view text, code_selection& selection,
                    failure& error);

// Adds the codes of a range: a code range as it is, a code point range as the codes of those
// of its code points that the code page has.
void select_range(const range_text& range, const code_page& page, code_selection& selection);

// Adds the code of each character; one the code page lacks is left out and reported once, as a
// warning.
void select_characters(const std::vector<std::uint32_t>& code_points, const code_page& page,
                       code_selection& selection, reporter& out);

// The characters chosen for dense codes (import --codes dense), which take the codes from the
// lowest on in code-point order, whatever a code page has: code point ranges as they are, code
// ranges as their code page's characters.
struct code_point_choice {
    struct span {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
    };
    std::vector<span> spans;
    std::vector<std::uint32_t> named; // characters asked for by name: each the font lacks is said

    bool holds(std::uint32_t code_point) const;
    bool empty() const { return spans.empty(); }
};

void choose_range(const range_text& range, const code_page& page, code_point_choice& choice);
void choose_characters(const std::vector<std::uint32_t>& code_points, code_point_choice& choice);

} // namespace glyphpak
