/*
 * Turns font views, glyph changes and metadata into text, appending to strings that are returned
 * whole. A change report goes from header values to code lists to the rows of each glyph, while a
 * listing prints one font in full. Side-by-side rows are built in a line buffer: pad_to brings it
 * to the next column, and end_line trims it, writes it out and empties it for reuse.
 */
#include "glyphpak/compare/change_text.h"

#include "glyphpak/definition/format.h"

#include <algorithm>
#include <vector>

namespace glyphpak {
namespace {

constexpr std::string_view column_gap = "  ";
constexpr std::string_view indent = "  ";

std::string number(std::uint32_t value) {
    return std::to_string(value);
}

std::string range_text(const font_view& font) {
    return number(font.first()) + ".." + number(font.last());
}

// Changed lines are compared by eye down a column, so no row carries spaces at its end.
void end_line(std::string& line, std::string& out) {
    // A line that is empty or all blanks gives npos and is erased whole, leaving just the line
    // feed. Blanks at the start of other lines stay, so the indent survives.
    const std::size_t end = line.find_last_not_of(' ');
    line.erase(end == std::string::npos ? 0 : end + 1);
    out += line;
    out += '\n';
    line.clear();
}

void pad_to(std::string& line, std::size_t width) {
    // A line already at or past the width is left alone, never cut, so column positions must allow
    // for the widest text before them.
    if (line.size() < width) {
        line.append(width - line.size(), ' ');
    }
}

std::string width_text(const glyph_change& change) {
    // At least one glyph must be present, since the new one is read unchecked when the old is
    // missing. A removed glyph or equal widths give a single number; 5 and 6 give "(width 5 ->
    // 6)".
    if (!change.old_glyph) {
        return "(width " + number(change.new_glyph->width) + ")";
    }
    if (!change.new_glyph || change.old_glyph->width == change.new_glyph->width) {
        return "(width " + number(change.old_glyph->width) + ")";
    }
    return "(width " + number(change.old_glyph->width) + " -> " + number(change.new_glyph->width) +
           ")";
}

const char* kind_text(glyph_change_kind kind) {
    switch (kind) {
    case glyph_change_kind::added:
        return "added";
    case glyph_change_kind::removed:
        return "removed";
    case glyph_change_kind::changed:
        break;
    }
    return "changed";
}

// The mark of one pixel of the diff column: the new pixel where both agree, else which side has
// the ink.
char diff_mark(const glyph_change& change, std::uint32_t old_height, std::uint32_t new_height,
               std::uint32_t x, std::uint32_t y) {
    // Meant for a change with both glyphs, as compare_fonts stores for the changed kind: the new
    // glyph is read below without a test for presence.
    const bool before = ink_at(change.old_glyph, old_height, x, y);
    const bool after = ink_at(change.new_glyph, new_height, x, y);
    if (before != after) {
        return after ? ink_added_mark : ink_removed_mark;
    }
    // Where both sides agree but the new glyph does not reach, a blank is shown instead of
    // background. If the old glyph is 6 wide and the new 5, column 5 shows "-" where ink was lost
    // and a blank elsewhere.
    const bool inside = x < change.new_glyph->width && y < new_height;
    return inside ? pixel_character(after) : ' ';
}

void glyph_row(const std::optional<glyph_view>& glyph, std::uint32_t height, std::uint32_t y,
               std::string& line) {
    // Adding nothing is enough for an absent glyph or a row below its height, because the caller
    // pads to the next column.
    if (!glyph || y >= height) {
        return;
    }
    for (std::uint32_t x = 0; x < glyph->width; ++x) {
        line += pixel_character(glyph->pixel(x, y));
    }
}

void value_change(std::string_view prefix, std::string_view name, const std::string& before,
                  const std::string& after, std::string& out) {
    // The name brings its own trailing space, so prefix "index 3: ", name "height ", 7 and 8 give
    // "index 3: height 7 -> 8". An empty name leaves only the two values.
    out += std::string(prefix) + std::string(name) + before + " -> " + after + "\n";
}

void code_list_line(std::string_view prefix, const font_changes& changes, glyph_change_kind kind,
                    std::string& out) {
    // The codes keep the order of changes.glyphs, which must be ascending for code_list_text to
    // find the runs. A kind without codes gets no line.
    std::vector<std::uint32_t> codes;
    for (const glyph_change& change : changes.glyphs) {
        if (change.kind == kind) {
            codes.push_back(change.code);
        }
    }
    if (!codes.empty()) {
        out +=
            std::string(prefix) + "codes " + kind_text(kind) + ": " + code_list_text(codes) + "\n";
    }
}

} // namespace

std::string code_list_text(std::span<const std::uint32_t> codes) {
    std::string out;
    // Each pass takes one run and continues after it: 48, 49, 50, 92 gives "48..50", then ", 92".
    // Two neighbours also form a run, as in "91..92", while a repeated code starts a new entry.
    for (std::size_t i = 0; i < codes.size();) {
        std::size_t end = i;
        while (end + 1 < codes.size() && codes[end + 1] == codes[end] + 1) {
            ++end;
        }
        out += (out.empty() ? "" : ", ") + number(codes[i]);
        if (end > i) {
            out += ".." + number(codes[end]);
        }
        i = end + 1;
    }
    return out;
}

std::string font_summary(const font_view& font) {
    std::uint32_t glyphs = 0;
    for (std::uint32_t code = font.first(); code <= font.last(); ++code) {
        // An offset of zero marks a code without a glyph, so holes in the range are not counted.
        glyphs += font.glyph_offset(code) != 0 ? 1u : 0u;
    }
    return "height " + number(font.height()) + ", codes " + range_text(font) + ", " +
           std::string(kind_word(font.proportional())) + ", max width " + number(font.max_width()) +
           ", " + number(glyphs) + " glyphs";
}

std::string glyph_change_text(const glyph_change& change, std::uint32_t old_height,
                              std::uint32_t new_height) {
    // Three holds "old" and "new" above narrower glyphs. The longer "diff" needs no room of its
    // own, as nothing follows it on the line.
    std::uint32_t width = 3; // the column titles
    std::uint32_t rows = 0;
    if (change.old_glyph) {
        width = std::max(width, change.old_glyph->width);
        rows = std::max(rows, old_height);
    }
    if (change.new_glyph) {
        width = std::max(width, change.new_glyph->width);
        rows = std::max(rows, new_height);
    }
    // An added or removed glyph has one side only, so a diff column would just repeat it.
    const bool marked = change.kind == glyph_change_kind::changed;
    // For a width of 5 the new column starts at 2 + 5 + 2 = 9 and the diff column at 9 + 5 + 2 =
    // 16. Titles and rows share these positions, which keeps them aligned.
    const std::size_t new_column = indent.size() + width + column_gap.size();
    const std::size_t diff_column = new_column + width + column_gap.size();
    std::string out;
    std::string line = std::string(indent) + "old";
    pad_to(line, new_column);
    line += "new";
    if (marked) {
        pad_to(line, diff_column);
        line += "diff";
    }
    end_line(line, out);
    for (std::uint32_t y = 0; y < rows; ++y) {
        line = indent;
        glyph_row(change.old_glyph, old_height, y, line);
        pad_to(line, new_column);
        glyph_row(change.new_glyph, new_height, y, line);
        if (marked) {
            pad_to(line, diff_column);
            for (std::uint32_t x = 0; x < width; ++x) {
                line += diff_mark(change, old_height, new_height, x, y);
            }
        }
        end_line(line, out);
    }
    return out;
}

std::string font_changes_text(std::string_view prefix, const font_changes& changes) {
    const font_view& before = changes.old_font;
    const font_view& after = changes.new_font;
    std::string out;
    if (changes.height_changed()) {
        value_change(prefix, "height ", number(before.height()), number(after.height()), out);
    }
    if (changes.range_changed()) {
        value_change(prefix, "codes ", range_text(before), range_text(after), out);
    }
    if (changes.kind_changed()) {
        value_change(prefix, "", std::string(kind_word(before.proportional())),
                     std::string(kind_word(after.proportional())), out);
    }
    if (changes.max_width_changed()) {
        value_change(prefix, "max width ", number(before.max_width()), number(after.max_width()),
                     out);
    }
    for (const glyph_change_kind kind :
         {glyph_change_kind::added, glyph_change_kind::removed, glyph_change_kind::changed}) {
        code_list_line(prefix, changes, kind, out);
    }
    for (const glyph_change& change : changes.glyphs) {
        out += std::string(prefix) + "code " + number(change.code) + " " + kind_text(change.kind) +
               " " + width_text(change) + "\n";
        // Only the line above carries the prefix; the rows do not. Each font's own height is
        // passed so that rows beyond the shorter one are left blank.
        out += glyph_change_text(change, before.height(), after.height());
    }
    return out;
}

std::string metadata_changes_text(std::string_view prefix, const font_metadata& before,
                                  const font_metadata& after) {
    // An empty text reads as "none", whereas a recorded ascent of 0 still prints as "0", because
    // the optional is tested and not its value.
    const auto or_none = [](const std::string& text) { return text.empty() ? "none" : text; };
    const auto ascent = [](const std::optional<std::uint32_t>& value) {
        return value ? number(*value) : std::string("none");
    };
    std::string out;
    if (before.ascent != after.ascent) {
        value_change(prefix, "ascent ", ascent(before.ascent), ascent(after.ascent), out);
    }
    if (before.encoding != after.encoding) {
        value_change(prefix, "encoding ", or_none(before.encoding), or_none(after.encoding), out);
    }
    if (before.code_points != after.code_points) {
        value_change(prefix, "code points ", or_none(code_points_text(before.code_points)),
                     or_none(code_points_text(after.code_points)), out);
    }
    if (before.source != after.source) {
        // The quotes make an empty source visible as "" and show blanks at either end.
        value_change(prefix, "source ", "\"" + before.source + "\"", "\"" + after.source + "\"",
                     out);
    }
    return out;
}

std::string font_listing(std::string_view title, const font_view& font,
                         const font_metadata& metadata) {
    std::string out = std::string(title) + ": " + font_summary(font) + "\n";
    for (const std::string& comment : metadata_comments(metadata)) {
        out += std::string(1, header_mark) + " " + comment + "\n";
    }
    for (std::uint32_t code = font.first(); code <= font.last(); ++code) {
        const std::optional<glyph_view> glyph = font.glyph(code);
        // Codes without a glyph are passed over silently; they show only as jumps in the code
        // numbers.
        if (!glyph) {
            continue;
        }
        out += "code " + number(code) + " (width " + number(glyph->width) + ")\n";
        for (std::uint32_t y = 0; y < font.height(); ++y) {
            std::string line(indent);
            glyph_row(glyph, font.height(), y, line);
            out += line + "\n";
        }
    }
    return out;
}

} // namespace glyphpak
