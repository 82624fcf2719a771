// Writes one font as a BDF 2.1 bitmap font, which FreeType and font editors open. Every glyph is
// a full cell: its advance is its width, its box the cell's height with the baseline `descent`
// rows above the cell's bottom, so that the font reads back with the same pixels.
#pragma once

#include "glyphpak/package/font_view.h"

#include <cstdint>
#include <string>

namespace glyphpak {

struct bdf_options {
    std::string family;        // FAMILY_NAME and the family field of the font's name
    std::uint32_t descent = 0; // rows of the cell below the baseline, 0 to the height
};

std::string bdf_text(const font_view& font, const bdf_options& options);

} // namespace glyphpak
