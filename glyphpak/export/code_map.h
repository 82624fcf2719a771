// The code map export-c writes beside a font for the decoder's UTF-8 calls: which font code each
// Unicode code point is, for the codes the font draws and no others. A code point below 128 that
// is its own code needs no entry, as long as no code below it stands for another character; the
// decoder then treats a code point below `identity_below` that the map lacks as its own code.
#pragma once

#include "glyphpak/encoding/code_pages.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

namespace glyphpak {

// The largest identity_below the decoder takes: ASCII.
inline constexpr std::uint32_t max_identity_below = 128;

struct code_map_entries {
    bool latin1 = false;                    // every drawn code is its own code point: no map at all
    std::vector<std::uint32_t> code_points; // ascending, each once
    std::vector<std::uint8_t> codes;        // the code of each code point
    std::uint32_t identity_below = 0;

    bool wide() const; // some code point past U+FFFF
    // Codes that follow each other in code-point order: codes[i] is codes[0] + i.
    bool consecutive() const;
};

// `code_points`: the code point of each code (no_code_point for a code that stands for none);
// `drawn`: the codes the font draws.
code_map_entries drawn_code_map(const code_page_table& code_points, const std::bitset<256>& drawn);

// The code the decoder's glyphpak_map_code_point gives `code_point` through this map (Latin-1
// when the map is `latin1`), or nothing: what a preview draws is what the firmware draws.
std::optional<std::uint32_t> mapped_code(const code_map_entries& map, std::uint32_t code_point);

} // namespace glyphpak
