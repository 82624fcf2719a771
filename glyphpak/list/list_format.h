// The font list text: its marks and its line limit. The list walker, the lint of a list and the
// editor's list reading take them from here.
#pragma once

#include <cstddef>

namespace glyphpak {

// Text lines: the most characters one read of a list delivers.
inline constexpr std::size_t list_line_limit = 259;

// Font list lines.
inline constexpr char comment_mark = ';';
inline constexpr char directory_line_mark[] = "FONTS: ";
inline constexpr char directory_separator = '\\';

} // namespace glyphpak
