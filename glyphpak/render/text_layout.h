// Text set in one font: the codes of a text, line by line, drawn glyph after glyph into a bitmap.
// A glyph advances by its width in a proportional font and by the maximum width in a monospaced
// one, plus the spacing, as the firmware decoder lays text out; a line break starts the next line
// one font height plus the line gap lower. A code the font does not draw (or that lies beyond 255)
// is drawn as a hollow box of the font's maximum width and listed once, so the caller can name it.
#pragma once

#include "glyphpak/package/font_view.h"
#include "glyphpak/render/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace glyphpak {

// Marks the end of a line in a code sequence; no character has this code.
inline constexpr std::uint32_t line_break = 0xFFFFFFFF;

enum class text_encoding {
    latin1, // each byte is the code 0 to 255
    utf8,   // each character is its code point; those beyond U+00FF the font cannot have
};

struct decoded_text {
    std::vector<std::uint32_t> codes; // with line_break between lines
    bool valid = true;                // false: malformed UTF-8 at byte error_offset
    std::size_t error_offset = 0;
};

// A line feed, and the two characters "\n" as typed on a command line, break the line; "\\"
// stands for one backslash. Every other byte or character is a code.
decoded_text decode_text(std::string_view text, text_encoding encoding);

struct text_options {
    std::optional<std::uint32_t> spacing; // pixels after each glyph; see default_spacing
    std::uint32_t line_gap = 1;           // pixels between lines
};

// A proportional font sets its glyphs 1 pixel apart, a monospaced font's glyphs carry their own
// spacing in their fixed width.
std::uint32_t default_spacing(const font_view& font);

struct text_rendering {
    bitmap picture;
    std::vector<std::uint32_t> missing_codes; // each code drawn as a box, once, first use first
};

// The size render_text draws, counted wide enough for any text, so that a caller can refuse a
// picture too large before drawing it. The picture is as wide as the widest line (its last
// glyph's spacing not included) and holds every line, the gaps between them included.
struct text_size {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};
text_size measure_text(const font_view& font, std::span<const std::uint32_t> codes,
                       const text_options& options);

text_rendering render_text(const font_view& font, std::span<const std::uint32_t> codes,
                           const text_options& options);

// One line (codes without line_break): its width, and drawing it at (x, y) at scale 1. The
// specimen sheet sets its labels with these.
std::uint32_t line_width(const font_view& font, std::span<const std::uint32_t> codes,
                         std::uint32_t spacing);
void draw_line(bitmap& picture, const font_view& font, std::span<const std::uint32_t> codes,
               std::uint32_t spacing, std::uint32_t x, std::uint32_t y);

// The box that stands for a code the font lacks: the font's height and maximum width.
void draw_missing_box(bitmap& picture, const font_view& font, std::uint32_t x, std::uint32_t y,
                      std::uint32_t scale);

} // namespace glyphpak
