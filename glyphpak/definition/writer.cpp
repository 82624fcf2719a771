/*
 * Builds the definition text from top to bottom: cleaned comment lines, the five value lines, then
 * each drawn code with its rows. The header's reader finds the values by counting back from the
 * end of the block, so they must come last in it and in the order of header_value_names.
 */
#include "glyphpak/definition/writer.h"

#include "glyphpak/definition/format.h"
#include "glyphpak/log/message_format.h"

#include <algorithm>

namespace glyphpak {
namespace {

constexpr std::size_t max_comments = max_header_lines - header_value_lines;

std::string comment_line(std::string_view comment) {
    std::string line = "; ";
    // The length limit counts bytes. A line feed left in would split the comment and could end the
    // header early; bytes from 0x80 up pass unchanged.
    for (const char c : comment.substr(0, max_comment_length)) {
        const auto byte = static_cast<unsigned char>(c);
        line += (byte < 0x20 || byte == 0x7F) ? '?' : c;
    }
    line += '\n';
    return line;
}

void append_rows(const glyph_view& glyph, std::uint32_t height, std::string& out) {
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < glyph.width; ++x) {
            out += pixel_character(glyph.pixel(x, y));
        }
        out += '\n';
    }
}

} // namespace

std::string definition_text(const font_view& font, std::string_view comment) {
    const std::string comments[] = {std::string(comment)};
    return definition_text(font, comments);
}

std::string definition_text(const font_view& font, std::span<const std::string> comments) {
    std::string out;
    for (const std::string& comment : comments.first(std::min(comments.size(), max_comments))) {
        out += comment_line(comment);
    }
    // The value lines in their usual wording, "; Label: value".
    const std::string values[header_value_lines] = {
        std::to_string(font.first()), std::to_string(font.last()),
        std::string(kind_word(font.proportional())), std::to_string(font.max_width()),
        std::to_string(font.height())};
    for (std::size_t k = 0; k < header_value_lines; ++k) {
        out += header_mark;
        out += ' ';
        out += header_value_names[k].label;
        out += value_mark;
        out += ' ';
        out += values[k];
        out += '\n';
    }
    for (std::uint32_t code = font.first(); code <= font.last(); ++code) {
        const auto glyph = font.glyph(code);
        // A code without a glyph is left out altogether, not written as an empty cell.
        if (!glyph) {
            continue;
        }
        out += format_message("%u\n", code);
        append_rows(*glyph, font.height(), out);
    }
    return out;
}

} // namespace glyphpak
