/*
 * Builds the table from Unicode code points to font codes and looks code points up in it.
 * drawn_code_map first decides whether a map is needed at all, then fills two parallel arrays
 * sorted by code point. mapped_code relies on that order for its binary search and, when the map
 * has no entry, falls back to the code point itself below `identity_below`.
 */
#include "glyphpak/export/code_map.h"

#include <algorithm>

namespace glyphpak {

bool code_map_entries::wide() const {
    return std::any_of(code_points.begin(), code_points.end(),
                       [](std::uint32_t code_point) { return code_point > 0xFFFF; });
}

bool code_map_entries::consecutive() const {
    // An empty map or a single code counts as consecutive. The sum is wider than a byte, so codes
    // 254, 255, 0 do not pass as a run.
    for (std::size_t i = 1; i < codes.size(); ++i) {
        if (codes[i] != codes[0] + i) {
            return false;
        }
    }
    return true;
}

code_map_entries drawn_code_map(const code_page_table& code_points, const std::bitset<256>& drawn) {
    code_map_entries map;
    // The lowest drawn code that is not its own code point: from there on, nothing is its own
    // code by default.
    map.identity_below = max_identity_below;
    bool all_identity = true;
    for (std::uint32_t code = 0; code < 256; ++code) {
        if (drawn.test(code) && code_points[code] != code) {
            all_identity = false;
            // If drawn code 92 stands for U+00A5, this becomes 92: code 93 and those after it then
            // need entries even when they are their own code points. A first mismatch at 200
            // leaves the limit at 128.
            map.identity_below = std::min(map.identity_below, code);
        }
    }
    if (all_identity) {
        map.latin1 = true;
        return map;
    }
    struct pair {
        std::uint32_t code_point;
        std::uint8_t code;
    };
    std::vector<pair> pairs;
    for (std::uint32_t code = 0; code < 256; ++code) {
        const std::uint32_t code_point = code_points[code];
        if (!drawn.test(code) || code_point == no_code_point ||
            (code_point == code && code < map.identity_below)) {
            continue;
        }
        pairs.push_back({code_point, static_cast<std::uint8_t>(code)});
    }
    // A code point two codes stand for is found once, at its lower code.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const pair& a, const pair& b) { return a.code_point < b.code_point; });
    for (const pair& p : pairs) {
        // Sorting has put equal code points side by side, so comparing with the last entry is
        // enough. With codes 130 and 140 both standing for U+2019, only 130 is kept.
        if (!map.code_points.empty() && map.code_points.back() == p.code_point) {
            continue;
        }
        map.code_points.push_back(p.code_point);
        map.codes.push_back(p.code);
    }
    return map;
}

std::optional<std::uint32_t> mapped_code(const code_map_entries& map, std::uint32_t code_point) {
    if (map.latin1) {
        return code_point <= 0xFF ? std::optional<std::uint32_t>(code_point) : std::nullopt;
    }
    const auto found = std::lower_bound(map.code_points.begin(), map.code_points.end(), code_point);
    if (found != map.code_points.end() && *found == code_point) {
        return map.codes[static_cast<std::size_t>(found - map.code_points.begin())];
    }
    // The map does not record which codes are drawn, so the code returned here may have no glyph
    // in the font.
    if (code_point < map.identity_below && code_point < max_identity_below) {
        return code_point;
    }
    return std::nullopt;
}

} // namespace glyphpak
