/*
 * Measures and draws a table of glyph changes as one bitmap. Both public functions start from the
 * same lay_out result, so the size a caller checks is the size later drawn. Totals are kept in 64
 * bits while measuring, but render_changes narrows them to 32, so an oversized picture must be
 * refused through change_picture_size_of beforehand. Each entry is then placed across by box_x and
 * down by its row_tops value.
 */
#include "glyphpak/compare/change_picture.h"

#include "glyphpak/render/label_font.h"

#include <algorithm>
#include <vector>

namespace glyphpak {
namespace {

const std::string column_titles[3] = {"OLD", "NEW", "DIFF"};

// The glyph area of one change: the wider and the taller of its two glyphs.
struct glyph_area {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Width and height are maximised separately, so glyphs of 5 x 8 and 7 x 6 share an area of 7 x 8.
// An absent side adds nothing.
glyph_area area_of(const pictured_change& entry) {
    glyph_area area;
    if (entry.change.old_glyph) {
        area.width = entry.change.old_glyph->width;
        area.height = entry.old_height;
    }
    if (entry.change.new_glyph) {
        area.width = std::max(area.width, entry.change.new_glyph->width);
        area.height = std::max(area.height, entry.new_height);
    }
    return area;
}

// Where everything lies, found once for measuring and drawing alike.
struct picture_layout {
    std::uint32_t label_column = 0; // the widest label
    std::uint32_t box_column = 0;   // the widest box, titles included
    std::uint32_t first_row = 0;    // below the titles
    std::vector<std::uint32_t> row_tops;
    std::uint64_t width = 0;
    std::uint64_t height = 0;

    // Valid once label_column and box_column are set. With 30 and 20 the boxes start at 38, 62 and
    // 86; column 3, one past the last, gives 110 and serves only to find the total width.
    std::uint32_t box_x(std::size_t column) const {
        return change_picture_margin + label_column + change_picture_gap +
               static_cast<std::uint32_t>(column) * (box_column + change_picture_gap);
    }
};

// One factor is widened before multiplying so the product cannot wrap in 32 bits. Width 5 at scale
// 3 gives 15 + 4 = 19.
std::uint64_t box_width(const glyph_area& area, std::uint32_t scale) {
    return std::uint64_t{area.width} * scale + 2 * change_box_border;
}
std::uint64_t box_height(const glyph_area& area, std::uint32_t scale) {
    return std::uint64_t{area.height} * scale + 2 * change_box_border;
}

picture_layout lay_out(std::span<const pictured_change> changes, std::uint32_t scale) {
    picture_layout layout;
    std::uint64_t box_column = 0;
    for (const std::string& title : column_titles) {
        box_column = std::max<std::uint64_t>(box_column, label_width(title));
    }
    for (const pictured_change& entry : changes) {
        layout.label_column = std::max(layout.label_column, label_width(entry.label));
        box_column = std::max(box_column, box_width(area_of(entry), scale));
    }
    // The glyph areas are at most 127 x 100 at scale 100, so a box column fits 32 bits.
    layout.box_column = static_cast<std::uint32_t>(box_column);
    const std::uint32_t label_height = label_font().height();
    std::uint64_t top = change_picture_margin + label_height + change_picture_gap;
    for (const pictured_change& entry : changes) {
        // A top past 32 bits is clamped instead of wrapping, while the total height keeps its true
        // 64-bit value, so the size check still sees how tall the picture is.
        layout.row_tops.push_back(
            static_cast<std::uint32_t>(std::min<std::uint64_t>(top, UINT32_MAX)));
        top += std::max<std::uint64_t>(label_height, box_height(area_of(entry), scale)) +
               change_picture_gap;
    }
    // box_x(3) and the final top both include a gap after the last box, which is exchanged here
    // for the margin. Without changes, the height is the titles between two margins.
    layout.width = std::uint64_t{layout.box_x(3)} - change_picture_gap + change_picture_margin;
    layout.height = top - change_picture_gap + change_picture_margin;
    return layout;
}

void draw_box(bitmap& picture, std::uint32_t x, std::uint32_t y, const glyph_area& area,
              std::uint32_t scale, bool present) {
    // The frame follows the shared area, not the single glyph, so the three boxes of a row are
    // equal in size.
    draw_frame(picture, x, y, area.width * scale + 2 * change_box_border,
               area.height * scale + 2 * change_box_border, !present);
}

void draw_difference(bitmap& picture, const pictured_change& entry, const glyph_area& area,
                     std::uint32_t x, std::uint32_t y, std::uint32_t scale) {
    for (std::uint32_t row = 0; row < area.height; ++row) {
        for (std::uint32_t column = 0; column < area.width; ++column) {
            // ink_at answers background outside a glyph, so the loop can cover the whole shared
            // area even where one glyph is smaller or absent.
            const bool before = ink_at(entry.change.old_glyph, entry.old_height, column, row);
            const bool after = ink_at(entry.change.new_glyph, entry.new_height, column, row);
            if (before == after) {
                continue;
            }
            const std::uint32_t px = x + column * scale;
            const std::uint32_t py = y + row * scale;
            // An outline needs a hollow middle, which a block of 1 or 2 pixels does not have, so
            // at those scales lost ink is filled just like gained ink.
            if (after || scale < 3) {
                fill_rectangle(picture, px, py, scale, scale);
            } else {
                draw_frame(picture, px, py, scale, scale, false);
            }
        }
    }
}

void draw_entry(bitmap& picture, const picture_layout& layout, const pictured_change& entry,
                std::uint32_t top, std::uint32_t scale) {
    draw_label(picture, entry.label, change_picture_margin, top);
    const glyph_area area = area_of(entry);
    const std::optional<glyph_view>* sides[2] = {&entry.change.old_glyph, &entry.change.new_glyph};
    const std::uint32_t heights[2] = {entry.old_height, entry.new_height};
    for (std::size_t column = 0; column < 2; ++column) {
        const std::uint32_t x = layout.box_x(column);
        draw_box(picture, x, top, area, scale, sides[column]->has_value());
        // The glyph is drawn with its own height, not the area's, and starts at the top left
        // inside the border; a smaller glyph leaves the rest of its box empty.
        if (*sides[column]) {
            draw_glyph(picture, **sides[column], heights[column], x + change_box_border,
                       top + change_box_border, scale);
        }
    }
    const std::uint32_t x = layout.box_x(2);
    draw_box(picture, x, top, area, scale, true);
    draw_difference(picture, entry, area, x + change_box_border, top + change_box_border, scale);
}

} // namespace

change_picture_size change_picture_size_of(std::span<const pictured_change> changes,
                                           std::uint32_t scale) {
    const picture_layout layout = lay_out(changes, scale);
    return {layout.width, layout.height};
}

bitmap render_changes(std::span<const pictured_change> changes, std::uint32_t scale) {
    const picture_layout layout = lay_out(changes, scale);
    bitmap picture = make_bitmap(static_cast<std::uint32_t>(layout.width),
                                 static_cast<std::uint32_t>(layout.height));
    for (std::size_t column = 0; column < 3; ++column) {
        draw_label(picture, column_titles[column], layout.box_x(column), change_picture_margin);
    }
    for (std::size_t i = 0; i < changes.size(); ++i) {
        draw_entry(picture, layout, changes[i], layout.row_tops[i], scale);
    }
    return picture;
}

} // namespace glyphpak
