// The font definition text: its words, characters and limits. Every part that reads or writes a
// definition file (the compiler, the editor's document, the writer of import and extract) takes
// them from here. The binary layout of the package and of a font block is in
// glyphpak/format/layout.h.
#pragma once

#include "glyphpak/format/layout.h"
#include "glyphpak/text/text_classes.h"

#include <cstddef>
#include <cstdint>

namespace glyphpak {

// Font definition header block: 5 value lines, up to 3 free comment lines before them.
inline constexpr std::size_t header_value_lines = 5;
inline constexpr std::size_t max_header_lines = 8;
inline constexpr char header_mark = ';';
inline constexpr std::uint32_t max_header_value = 255; // width and height lines scan into one byte

// Text lines: the most characters one read of a definition delivers.
inline constexpr std::size_t definition_line_limit = 500;

// Glyph rows.
inline constexpr char ink_pixel = pattern_ink;
inline constexpr char background_pixel = pattern_background;

} // namespace glyphpak
