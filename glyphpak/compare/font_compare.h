// What differs between two versions of one font: the header values (height, range, kind,
// maximum width) and, code by code, the glyphs added, removed or drawn otherwise. Two glyphs are
// the same when they have the same width and the same pixels, a row that one font's height does
// not reach counting as background; so a cell made taller by an empty row changes the height,
// not every glyph.
#pragma once

#include "glyphpak/package/font_view.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace glyphpak {

enum class glyph_change_kind { added, removed, changed };

struct glyph_change {
    std::uint32_t code = 0;
    glyph_change_kind kind = glyph_change_kind::changed;
    std::optional<glyph_view> old_glyph; // none when added
    std::optional<glyph_view> new_glyph; // none when removed
};

struct font_changes {
    font_view old_font;
    font_view new_font;
    std::vector<glyph_change> glyphs; // ascending code

    bool height_changed() const { return old_font.height() != new_font.height(); }
    bool range_changed() const {
        return old_font.first() != new_font.first() || old_font.last() != new_font.last();
    }
    bool kind_changed() const { return old_font.proportional() != new_font.proportional(); }
    bool max_width_changed() const { return old_font.max_width() != new_font.max_width(); }
    bool header_changed() const {
        return height_changed() || range_changed() || kind_changed() || max_width_changed();
    }
    bool empty() const { return !header_changed() && glyphs.empty(); }
};

font_changes compare_fonts(const font_view& old_font, const font_view& new_font);

// The pixel of a glyph of a font `height` rows high; background outside the glyph or absent.
bool ink_at(const std::optional<glyph_view>& glyph, std::uint32_t height, std::uint32_t x,
            std::uint32_t y);

} // namespace glyphpak
