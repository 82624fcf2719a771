// Classifies text a block at a time, 64 bytes to a word: where the line feeds are, which bytes
// are the two characters a pattern row is drawn with and which of them are ink. The line reader
// splits lines on these bits and the row packer checks and packs rows from them, so each byte is
// looked at once.
//
// There are three ways to compute the same bits: plain C++ (the reference, and the only one
// where the CPU is not x86-64, as on big-endian machines), SSE2 (every x86-64 CPU) and AVX2
// (chosen at run time when the CPU has it; not on Windows, whose compilers do not align the stack
// for 32-byte vectors). The environment setting GLYPHPAK_VECTOR_PATH=portable|sse2|avx2 forces
// one, so that the tests can run every path the machine has; a path the CPU or build lacks is
// never taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace glyphpak {

// The bytes the text rules treat specially: a carriage return directly before a line feed is
// dropped, 0x1A ends the file's data, and a line's text ends at a NUL.
inline constexpr char line_feed = '\n';
inline constexpr char carriage_return = '\r';
inline constexpr char end_of_data = 0x1A;

// The two characters a text's pattern rows are drawn with, background and ink, which the format
// of the text names (a font definition's are in definition/format.h). A text without pattern
// rows, such as a font list, gives none: its pixel and ink bits are then all 0.
struct pattern_characters {
    char background = 0;
    char ink = 0;
    bool given = false;
};
inline constexpr pattern_characters no_pattern{};

inline constexpr std::size_t class_word_bytes = 64;

// Bit i of each member stands for byte i of the word's 64 bytes.
struct class_word {
    std::uint64_t line_feed = 0;
    std::uint64_t pixel = 0; // the background or the ink character
    std::uint64_t ink = 0;   // the ink character
};

enum class vector_path { portable, sse2, avx2 };

// Fills `words[0]` to `words[count - 1]` from the `count` * 64 bytes at `text`, marking the
// characters of `pattern`. Returns true when
// any of them is a byte that the text rules treat specially: a carriage return, 0x1A or NUL.
bool classify_text(vector_path path, const pattern_characters& pattern, const char* text,
                   std::size_t count, class_word* words);

bool vector_path_supported(vector_path path);
std::string_view vector_path_name(vector_path path);
std::optional<vector_path> vector_path_named(std::string_view name);

// The path the line reader takes: the one the environment setting names when it is supported,
// otherwise the widest supported one. Decided once per process.
vector_path chosen_vector_path();

} // namespace glyphpak
