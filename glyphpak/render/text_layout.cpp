/*
 * Turns bytes into codes and codes into a picture. decode_text yields one flat sequence in which
 * line_break separates the lines; measure_text walks that sequence for the size, and render_text
 * makes a bitmap of that size and draws into it the spans that split_lines cuts. Measuring and
 * drawing are separate passes, so they have to agree on spacing, glyph steps and line pitch: both
 * step by advance_width and fall back to the same default_spacing.
 */
#include "glyphpak/render/text_layout.h"

#include <algorithm>

namespace glyphpak {
namespace {

constexpr char escape_character = '\\';

// One UTF-8 character from `text` at `at`: its code point and length, or length 0 when the
// bytes there are not a well-formed character (overlong forms and surrogates included).
struct utf8_character {
    std::uint32_t code = 0;
    std::size_t length = 0;
};

// The lead byte's length, payload bits and the smallest code point its length may carry (a
// smaller one is an overlong form).
struct utf8_lead {
    std::size_t length = 0; // 0: not a lead byte
    std::uint32_t bits = 0;
    std::uint32_t smallest = 0;
};

// Tries the forms from shortest to longest. A continuation byte (0x80 to 0xBF) and the bytes 0xF8
// to 0xFF match no mask and leave with length 0.
utf8_lead read_lead(unsigned char lead) {
    if (lead < 0x80) {
        return {1, lead, 0};
    }
    if ((lead & 0xE0) == 0xC0) {
        return {2, lead & 0x1Fu, 0x80};
    }
    if ((lead & 0xF0) == 0xE0) {
        return {3, lead & 0x0Fu, 0x800};
    }
    if ((lead & 0xF8) == 0xF0) {
        return {4, lead & 0x07u, 0x10000};
    }
    return {};
}

// `at` must be less than text.size(). For the bytes C3 A9 the lead gives length 2 and bits 3, and
// the second byte adds 0x29: (3 << 6) | 0x29 = 0xE9.
utf8_character decode_utf8_character(std::string_view text, std::size_t at) {
    const utf8_lead lead = read_lead(static_cast<unsigned char>(text[at]));
    // A character cut short by the end of the text is refused here, before the loop could read
    // past the view.
    if (lead.length == 0 || text.size() - at < lead.length) {
        return {};
    }
    std::uint32_t code = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return {};
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    // These checks need the finished code: C0 80 combines to 0, below the 0x80 a two-byte form
    // must reach, and a lead of F4 or above can carry a value beyond 0x10FFFF.
    if (code < lead.smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {};
    }
    return {code, lead.length};
}

// A half-open range of indexes into the codes; `end` is the index of the line break itself, or the
// size of the sequence for the last line.
struct line_span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Gives one line more than there are breaks: an empty sequence is one empty line, and a trailing
// break is followed by an empty line. measure_text counts heights the same way.
std::vector<line_span> split_lines(std::span<const std::uint32_t> codes) {
    std::vector<line_span> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == line_break) {
            lines.push_back({begin, i});
            begin = i + 1;
        }
    }
    lines.push_back({begin, codes.size()});
    return lines;
}

// The rule the firmware decoder draws by (runtime/glyphpak_font.h), so that a preview is what
// the display shows: a glyph's own width in a proportional font, the maximum width otherwise.
std::uint32_t advance_width(const font_view& font, std::uint32_t code) {
    const std::optional<glyph_view> glyph = font.glyph(code);
    // A missing glyph takes the maximum width in a proportional font too, because that is the
    // width of the box drawn in its place.
    return glyph && font.proportional() ? glyph->width : font.max_width();
}

void note_missing(const font_view& font, std::uint32_t code, std::vector<std::uint32_t>& missing) {
    if (!font.glyph(code) && std::find(missing.begin(), missing.end(), code) == missing.end()) {
        missing.push_back(code);
    }
}

} // namespace

decoded_text decode_text(std::string_view text, text_encoding encoding) {
    decoded_text decoded;
    std::size_t at = 0;
    while (at < text.size()) {
        // Only these two pairs are consumed. A backslash before another character, or at the very
        // end, falls through as an ordinary code. Typing \\n gives a backslash and then the letter
        // n, since the first pair is taken whole.
        if (text[at] == escape_character && at + 1 < text.size() &&
            (text[at + 1] == 'n' || text[at + 1] == escape_character)) {
            decoded.codes.push_back(text[at + 1] == 'n' ? line_break : 0x5Cu);
            at += 2;
            continue;
        }
        // This is already the Latin-1 result. The cast keeps byte 0xE9 as 233 where a signed char
        // would widen to a huge code.
        utf8_character character{static_cast<unsigned char>(text[at]), 1};
        if (encoding == text_encoding::utf8) {
            character = decode_utf8_character(text, at);
            if (character.length == 0) {
                // The codes decoded before the bad byte stay in `codes`, so a caller has to look
                // at `valid` first.
                decoded.valid = false;
                decoded.error_offset = at;
                return decoded;
            }
        }
        decoded.codes.push_back(character.code == '\n' ? line_break : character.code);
        at += character.length;
    }
    return decoded;
}

std::uint32_t default_spacing(const font_view& font) {
    return font.proportional() ? 1 : 0;
}

std::uint32_t line_width(const font_view& font, std::span<const std::uint32_t> codes,
                         std::uint32_t spacing) {
    std::uint32_t width = 0;
    for (const std::uint32_t code : codes) {
        width += advance_width(font, code) + spacing;
    }
    // The loop adds spacing after the last glyph as well, and it is taken off here. An empty line
    // has none to take off, and subtracting would wrap around.
    return codes.empty() ? 0 : width - spacing;
}

// Draws four bars, each `scale` pixels thick, that overlap in the corners. The lower and right
// bars start one thickness inside the edge, so the box stays within its width and height.
void draw_missing_box(bitmap& picture, const font_view& font, std::uint32_t x, std::uint32_t y,
                      std::uint32_t scale) {
    const std::uint32_t width = font.max_width() * scale;
    const std::uint32_t height = font.height() * scale;
    fill_rectangle(picture, x, y, width, scale);
    fill_rectangle(picture, x, y + height - scale, width, scale);
    fill_rectangle(picture, x, y, scale, height);
    fill_rectangle(picture, x + width - scale, y, scale, height);
}

void draw_line(bitmap& picture, const font_view& font, std::span<const std::uint32_t> codes,
               std::uint32_t spacing, std::uint32_t x, std::uint32_t y) {
    for (const std::uint32_t code : codes) {
        if (const std::optional<glyph_view> glyph = font.glyph(code)) {
            draw_glyph(picture, *glyph, font.height(), x, y, 1);
        } else {
            draw_missing_box(picture, font, x, y, 1);
        }
        x += advance_width(font, code) + spacing;
    }
}

text_size measure_text(const font_view& font, std::span<const std::uint32_t> codes,
                       const text_options& options) {
    const std::uint64_t spacing = options.spacing.value_or(default_spacing(font));
    text_size size{0, font.height()};
    std::uint64_t width = 0;
    bool line_empty = true;
    for (const std::uint32_t code : codes) {
        if (code == line_break) {
            size.height += options.line_gap + font.height();
            width = 0;
            line_empty = true;
            continue;
        }
        // Spacing goes before every glyph but the first of a line, so no trailing spacing is
        // counted. Widths 5, 3 and 4 with spacing 1 give 5, 9 and 14, the same 14 that line_width
        // reaches as 15 - 1.
        width += (line_empty ? 0 : spacing) + advance_width(font, code);
        line_empty = false;
        size.width = std::max(size.width, width);
    }
    return size;
}

text_rendering render_text(const font_view& font, std::span<const std::uint32_t> codes,
                           const text_options& options) {
    const std::uint32_t spacing = options.spacing.value_or(default_spacing(font));
    const text_size size = measure_text(font, codes, options);
    // The casts keep 32 bits of each measure, so the size has to fit; measure_text lets a caller
    // check that beforehand.
    text_rendering rendering{make_bitmap(static_cast<std::uint32_t>(size.width),
                                         static_cast<std::uint32_t>(size.height)),
                             {}};
    // The same step measure_text adds per break. With height 8 and gap 1, three lines start at 0,
    // 9 and 18, and the last ends at 26, the measured height.
    const std::uint32_t pitch = font.height() + options.line_gap;
    std::uint32_t top = 0;
    for (const line_span& line : split_lines(codes)) {
        const std::span<const std::uint32_t> line_codes =
            codes.subspan(line.begin, line.end - line.begin);
        draw_line(rendering.picture, font, line_codes, spacing, 0, top);
        for (const std::uint32_t code : line_codes) {
            note_missing(font, code, rendering.missing_codes);
        }
        top += pitch;
    }
    return rendering;
}

} // namespace glyphpak
