// Fonts and their changes as lines of text, glyph rows drawn with the definition's "." and "#":
//
//   height 7 -> 8                      a header value that changed, old -> new
//   codes added: 91, 93..95            codes drawn in only one of the fonts, or drawn otherwise
//   code 65 changed (width 5)          each such glyph, its rows side by side:
//     old    new    diff               the old rows, the new rows, and the new rows with each
//     .#...  .#...  .#...              pixel that differs marked "+" (ink only in the new) or
//     #.#..  ###..  #+#..              "-" (ink only in the old)
//
// and, for version control, a whole font one glyph after another, as `show` draws it.
#pragma once

#include "glyphpak/compare/font_compare.h"
#include "glyphpak/definition/metadata.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace glyphpak {

inline constexpr char ink_added_mark = '+';
inline constexpr char ink_removed_mark = '-';

// "48..90, 92": runs of consecutive codes joined by "..".
std::string code_list_text(std::span<const std::uint32_t> codes);

// "height 8, codes 1..8, monospaced, max width 8, 5 glyphs".
std::string font_summary(const font_view& font);

// One glyph's side-by-side rows, after its "code N added/removed/changed (width ...)" line.
std::string glyph_change_text(const glyph_change& change, std::uint32_t old_height,
                              std::uint32_t new_height);

// Every line of `changes`, each header and list line after `prefix` ("index 3: " or "").
std::string font_changes_text(std::string_view prefix, const font_changes& changes);

// The recorded values that differ ("ascent 6 -> 7", "encoding none -> cp1251", "code points
// none -> U+0020-U+007E", "source ..."), each line after `prefix`.
std::string metadata_changes_text(std::string_view prefix, const font_metadata& before,
                                  const font_metadata& after);

// `title` ": " the summary, the metadata's comment lines, then each glyph: "code N (width W)"
// and its rows, indented by two spaces.
std::string font_listing(std::string_view title, const font_view& font,
                         const font_metadata& metadata);

} // namespace glyphpak
