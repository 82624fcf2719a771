// The changed glyphs as one picture, for reviewing a font's change by eye. Under the column titles
// OLD, NEW and DIFF, one row per glyph: its label in the label font, then three framed boxes, the
// old glyph, the new glyph and the pixels that differ (filled where the new glyph has ink the old
// lacks; at a scale of 3 or more, only outlined where the old ink is gone). A side that has no
// such glyph is an empty box in a dotted frame.
//
// Geometry, in pixels of the picture: a margin around everything; the titles as high as the
// label font, then a gap; a box is a 1-pixel frame, 1 pixel of padding and the glyph area (the
// wider and taller of the two glyphs, at scale); columns as wide as their widest box, a gap
// apart; rows as high as their label or box, a gap apart.
#pragma once

#include "glyphpak/compare/font_compare.h"
#include "glyphpak/render/bitmap.h"

#include <cstdint>
#include <span>
#include <string>

namespace glyphpak {

inline constexpr std::uint32_t change_picture_margin = 4;
inline constexpr std::uint32_t change_picture_gap = 4;
inline constexpr std::uint32_t change_box_border = 2; // the frame and the padding

struct pictured_change {
    std::string label; // in the label font: capitals, digits, space and a few signs
    glyph_change change;
    std::uint32_t old_height = 0;
    std::uint32_t new_height = 0;
};

struct change_picture_size {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

// The picture's size, so a caller can refuse one too large before drawing it.
change_picture_size change_picture_size_of(std::span<const pictured_change> changes,
                                           std::uint32_t scale);

bitmap render_changes(std::span<const pictured_change> changes, std::uint32_t scale);

} // namespace glyphpak
