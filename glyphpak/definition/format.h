// The font definition text: its words, characters and limits. Every part that reads or writes a
// definition file (the compiler, the editor's document, the writer of import and extract) takes
// them from here. The binary layout of the package and of a font block is in
// glyphpak/package/layout.h.
#pragma once

#include "glyphpak/package/layout.h"
#include "glyphpak/text/text_classes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace glyphpak {

// Font definition header block: 5 value lines, up to 3 free comment lines before them.
inline constexpr std::size_t header_value_lines = 5;
inline constexpr std::size_t max_header_lines = 8;
inline constexpr char header_mark = ';';
inline constexpr std::uint32_t max_header_value = 255; // width and height lines scan into one byte
// A value line's value is what follows its last ':' (the ':' included, as the scan formats take
// it).
inline constexpr char value_mark = ':';
// The kind line's two words.
inline constexpr std::string_view monospaced_word = "monospaced";
inline constexpr std::string_view proportional_word = "proportional";

// The five value lines in their order: the name files usually give each, what it sets, and the
// words by which a line's name (the text before its last ":") says which value it means.
struct header_value_name {
    const char* label;
    const char* meaning;
    const char* words[2]; // lower case; nullptr when there is one word
};
inline constexpr header_value_name header_value_names[header_value_lines] = {
    {"First char", "the first character code", {"first", nullptr}},
    {"Last char", "the last character code", {"last", nullptr}},
    {"Type", "the font type", {"type", "kind"}},
    {"Max width", "the maximum width", {"width", nullptr}},
    {"Height", "the height", {"height", nullptr}},
};

// Text lines: the most characters one read of a definition delivers.
inline constexpr std::size_t definition_line_limit = 500;
// The longest free comment the definition writer puts in a header line: with the "; " before it
// and the line end after it, one read takes the line whole.
inline constexpr std::size_t max_comment_length = definition_line_limit - 3;

// Glyph rows: a pixel is ink or background, one character each. The line reader marks them as
// it reads a definition, so that the compiler checks and packs a row from its classes.
inline constexpr char ink_pixel = '#';
inline constexpr char background_pixel = '.';
inline constexpr pattern_characters pattern_row_characters{background_pixel, ink_pixel, true};

// No font needs a longer definition: the header lines and, for each of the 256 codes, its code
// line and its rows, every line as long as a read delivers and ended by CR LF (about 13 MB). A
// reader that holds a whole definition stops there rather than following an endless input.
inline constexpr std::size_t largest_definition_size =
    (max_header_lines + (max_char_code + 1) * (1 + max_glyph_height)) * (definition_line_limit + 2);

// The word is a literal, so its data() is also a C string.
constexpr std::string_view kind_word(bool proportional) {
    return proportional ? proportional_word : monospaced_word;
}

// True when `word` is one of the kind words; `proportional` then says which.
constexpr bool read_kind_word(std::string_view word, bool& proportional) {
    if (word != monospaced_word && word != proportional_word) {
        return false;
    }
    proportional = word == proportional_word;
    return true;
}

// The text of a value line from its last ':' on; false when the line has no ':'.
constexpr bool header_value_text(std::string_view line, std::string_view& value) {
    const std::size_t mark = line.rfind(value_mark);
    if (mark == std::string_view::npos) {
        return false;
    }
    value = line.substr(mark);
    return true;
}

constexpr char pixel_character(bool ink) {
    return ink ? ink_pixel : background_pixel;
}

constexpr bool is_pixel_character(char c) {
    return c == ink_pixel || c == background_pixel;
}

} // namespace glyphpak
