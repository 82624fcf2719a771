/*
 * Walks the codes of two fonts side by side and records the glyphs that differ. Presence is
 * settled first; only when both fonts have the glyph are pixels compared, through ink_at, which
 * treats everything outside a glyph as background.
 */
#include "glyphpak/compare/font_compare.h"

#include <algorithm>

namespace glyphpak {
namespace {

bool same_pixels(const glyph_view& a, std::uint32_t a_height, const glyph_view& b,
                 std::uint32_t b_height) {
    // A differing width counts as a change even if the extra column is blank. Height does not:
    // glyphs of 7 and 8 rows are the same when the eighth row is empty.
    if (a.width != b.width) {
        return false;
    }
    const std::uint32_t rows = std::max(a_height, b_height);
    for (std::uint32_t y = 0; y < rows; ++y) {
        for (std::uint32_t x = 0; x < a.width; ++x) {
            if (ink_at(a, a_height, x, y) != ink_at(b, b_height, x, y)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool ink_at(const std::optional<glyph_view>& glyph, std::uint32_t height, std::uint32_t x,
            std::uint32_t y) {
    // The order matters: the pixel is read only after presence and both bounds are established.
    return glyph && x < glyph->width && y < height && glyph->pixel(x, y);
}

font_changes compare_fonts(const font_view& old_font, const font_view& new_font) {
    font_changes changes{old_font, new_font, {}};
    // Ranges 32..90 and 48..126 are walked as 32..126, so each font is also asked for codes
    // outside its own range.
    const std::uint32_t first = std::min(old_font.first(), new_font.first());
    const std::uint32_t last = std::max(old_font.last(), new_font.last());
    for (std::uint32_t code = first; code <= last; ++code) {
        const std::optional<glyph_view> before = old_font.glyph(code);
        const std::optional<glyph_view> after = new_font.glyph(code);
        if (!before && !after) {
            continue;
        }
        if (!before) {
            changes.glyphs.push_back({code, glyph_change_kind::added, before, after});
        } else if (!after) {
            changes.glyphs.push_back({code, glyph_change_kind::removed, before, after});
        } else if (!same_pixels(*before, old_font.height(), *after, new_font.height())) {
            changes.glyphs.push_back({code, glyph_change_kind::changed, before, after});
        }
    }
    return changes;
}

} // namespace glyphpak
