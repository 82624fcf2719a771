/*
 * Measures and draws sheets that show each font as a titled grid of labelled glyphs. The panel
 * computed for a font and scale is the one source of geometry: the sheet's size sums panels, and
 * drawing places cells and titles by them, so a change to what a cell holds must be made in both
 * the panel and the cell drawing. The scale enlarges glyphs only; labels, padding and gaps keep
 * their size.
 */
#include "glyphpak/render/font_sheet.h"

#include "glyphpak/render/label_font.h"
#include "glyphpak/render/text_layout.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace glyphpak {
namespace {

const std::string widest_label = "255";

// The label font draws capitals only.
std::string upper_case(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Counted from the cell's top edge; sizing and drawing both use it, so the glyph stays inside the
// cell.
std::uint32_t glyph_area_top() {
    return specimen_cell_padding + label_font().height() + specimen_label_gap;
}

// A cell's label: the code, or the code point of the character it stands for.
std::string cell_label(const specimen_font& font, std::uint32_t code) {
    if (font.code_page == nullptr) {
        return std::to_string(code);
    }
    // Indexed by the code itself, not by its place in the grid, so the font's codes must stay
    // below 256.
    const std::uint32_t code_point = (*font.code_page->code_points)[code];
    if (code_point > 0x10FFFF) {
        return "-";
    }
    char text[8];
    // Pads to at least four digits: code point 0x41 gives "0041".
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(code_point));
    return text;
}

// The widest label a cell of the font can have.
std::string widest_label_of(const specimen_font& font) {
    // One text is measured for the whole font, which gives all cells of its grid the same width.
    return font.code_page == nullptr ? widest_label : "FFFF";
}

void draw_cell(bitmap& sheet, const specimen_font& font, const specimen_panel& panel,
               std::uint32_t code, std::uint32_t x, std::uint32_t y, std::uint32_t scale) {
    draw_label(sheet, cell_label(font, code), x + specimen_cell_padding, y + specimen_cell_padding);
    if (const std::optional<glyph_view> glyph = font.font.glyph(code)) {
        draw_glyph(sheet, *glyph, font.font.height(), x + specimen_cell_padding,
                   y + glyph_area_top(), scale);
    } else {
        // The frame follows the edge of the whole cell, so the label already drawn stays inside
        // it.
        draw_frame(sheet, x, y, panel.cell_width, panel.cell_height, true);
    }
}

void draw_panel(bitmap& sheet, const specimen_font& font, std::uint32_t top, std::uint32_t scale) {
    const specimen_panel panel = specimen_panel_of(font, scale);
    draw_label(sheet, specimen_title(font), specimen_margin, top);
    for (std::uint32_t code = font.font.first(); code <= font.font.last(); ++code) {
        // Cells count from the font's first code: with first 32, code 65 is cell 33, which lands
        // in column 1 of row 2.
        const std::uint32_t cell = code - font.font.first();
        draw_cell(sheet, font, panel, code,
                  specimen_margin + (cell % specimen_columns) * panel.cell_width,
                  top + panel.grid_top + (cell / specimen_columns) * panel.cell_height, scale);
    }
}

} // namespace

std::string specimen_title(const specimen_font& font) {
    const font_view& view = font.font;
    return "FONT " + std::to_string(font.index) + "  " +
           (view.proportional() ? "PROPORTIONAL" : "MONOSPACED") + "  HEIGHT " +
           std::to_string(view.height()) + "  MAX WIDTH " + std::to_string(view.max_width()) +
           "  CODES " + std::to_string(view.first()) + "-" + std::to_string(view.last()) +
           (font.code_page == nullptr ? "" : "  " + upper_case(font.code_page->name));
}

specimen_panel specimen_panel_of(const specimen_font& font, std::uint32_t scale) {
    specimen_panel panel;
    // At small scales the label can be wider than the glyph area and then sets the cell's width.
    const std::uint32_t content_width =
        std::max(font.font.max_width() * scale, label_width(widest_label_of(font)));
    panel.cell_width = content_width + 2 * specimen_cell_padding;
    panel.cell_height = glyph_area_top() + font.font.height() * scale + specimen_cell_padding;
    panel.columns = std::min(font.font.code_count(), specimen_columns);
    // Rounds up, so a partly filled last row counts: 20 codes give (20 + 15) / 16 = 2 rows.
    panel.rows = (font.font.code_count() + specimen_columns - 1) / specimen_columns;
    panel.grid_top = label_font().height() + specimen_title_gap;
    panel.width = std::max(label_width(specimen_title(font)), panel.columns * panel.cell_width);
    panel.height = panel.grid_top + panel.rows * panel.cell_height;
    return panel;
}

specimen_size specimen_size_of(std::span<const specimen_font> fonts, std::uint32_t scale) {
    specimen_size size{0, 0};
    for (const specimen_font& font : fonts) {
        const specimen_panel panel = specimen_panel_of(font, scale);
        size.width = std::max<std::uint64_t>(size.width, panel.width);
        size.height += panel.height;
    }
    // Gaps lie only between panels, and without the check an empty list would wrap the unsigned
    // count below zero.
    if (!fonts.empty()) {
        size.height += specimen_font_gap * (fonts.size() - 1);
    }
    size.width += 2 * specimen_margin;
    size.height += 2 * specimen_margin;
    return size;
}

bitmap render_specimen(std::span<const specimen_font> fonts, std::uint32_t scale) {
    const specimen_size size = specimen_size_of(fonts, scale);
    // The casts drop the high bits of a larger size, so the caller has to check specimen_size_of
    // first.
    bitmap sheet = make_bitmap(static_cast<std::uint32_t>(size.width),
                               static_cast<std::uint32_t>(size.height));
    std::uint32_t top = specimen_margin;
    for (const specimen_font& font : fonts) {
        draw_panel(sheet, font, top, scale);
        // Must advance by the same height and gap that specimen_size_of adds up, or the last
        // panels would not fit the sheet.
        top += specimen_panel_of(font, scale).height + specimen_font_gap;
    }
    return sheet;
}

} // namespace glyphpak
