// A specimen sheet: every font of a package (or one) on one picture. Per font a title line (index,
// kind, height, maximum width, range) in the label font, then a grid of 16 columns holding every
// code of the range in order, each cell the code's number in the label font above its glyph at
// the sheet's scale. A code the font does not draw is an empty cell in a dotted frame.
//
// Geometry, in pixels of the sheet: a margin around everything; a title line as high as the label
// font, then a gap, then the grid; a gap between one font's grid and the next title. A cell is
// padded on every side and holds the label, a gap and the glyph area (maximum width x height at
// scale), its width never less than a three-digit label.
//
// A font given the characters its codes stand for (a code page) labels each cell with the
// character's code point in hexadecimal instead ("0416"; "-" for a code that stands for none),
// and its title names the code page.
#pragma once

#include "glyphpak/package/font_view.h"
#include "glyphpak/render/bitmap.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace glyphpak {

inline constexpr std::uint32_t specimen_margin = 4;
inline constexpr std::uint32_t specimen_title_gap = 3;
inline constexpr std::uint32_t specimen_font_gap = 8;
inline constexpr std::uint32_t specimen_cell_padding = 2;
inline constexpr std::uint32_t specimen_label_gap = 1;
inline constexpr std::uint32_t specimen_columns = 16;

// The characters a font's codes stand for: the code point of each code 0 to 255 (one above
// U+10FFFF stands for none), and the code page's name.
struct specimen_code_page {
    const char* name = nullptr;
    const std::array<std::uint32_t, 256>* code_points = nullptr;
};

struct specimen_font {
    std::uint32_t index = 0; // the font's index in its package, for the title
    font_view font;
    const specimen_code_page* code_page = nullptr; // none: cells labelled by their codes
};

// Where one font's part of the sheet lies, relative to its top left corner.
struct specimen_panel {
    std::uint32_t cell_width = 0;
    std::uint32_t cell_height = 0;
    std::uint32_t columns = 0; // 16, or fewer for a shorter range
    std::uint32_t rows = 0;
    std::uint32_t grid_top = 0; // below the title
    std::uint32_t width = 0;    // the wider of the title and the grid
    std::uint32_t height = 0;
};

std::string specimen_title(const specimen_font& font);
specimen_panel specimen_panel_of(const specimen_font& font, std::uint32_t scale);

// The sheet's size, so a caller can refuse a sheet too large before drawing it.
struct specimen_size {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};
specimen_size specimen_size_of(std::span<const specimen_font> fonts, std::uint32_t scale);

bitmap render_specimen(std::span<const specimen_font> fonts, std::uint32_t scale);

} // namespace glyphpak
