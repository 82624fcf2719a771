// Writes a package, or one font's block, as a C header for firmware that links its fonts in
// instead of loading a file: `static const uint8_t NAME[] = {...}` and `NAME_LENGTH`, with
// comments marking the header, each slot in use, each block's font header and offset table,
// each glyph record (code and width) and each fill byte. Beside the array, per font, what the
// definitions record (the baseline) and the code map of the code page its codes stand for, which
// the decoder's UTF-8 functions take; and, for firmware that includes the header in several
// files, the array written once into a source file of its own.
#pragma once

#include "glyphpak/export/code_map.h"
#include "glyphpak/package/package_reader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak {

// A comment placed before the byte at `at` of the array.
struct c_array_mark {
    std::size_t at;
    std::string text;
};

// The marks of a whole package, which must be valid.
std::vector<c_array_mark> package_marks(const package_contents& package);
// The marks of one valid font's block, the block's first byte at `base` of the array.
void mark_block(const package_font& font, std::size_t base, std::vector<c_array_mark>& marks);

// What is written beside the array for one font it holds: NAME_FONT_<index>_ASCENT, the rows from
// the cell's top to the baseline, and NAME_FONT_<index>_MAP, the font's code map (a null pointer
// when every code it draws is its own code point, as in Latin-1).
struct c_array_font {
    std::uint32_t index = 0;
    std::optional<std::uint32_t> ascent;
    std::optional<code_map_entries> map; // none: no map
};

struct c_array_request {
    std::string what; // names the bytes in the first comment
    std::string name; // a C identifier
    std::vector<c_array_font> fonts;
    // Empty: the header holds the array as `static const`. Otherwise the array and the code maps
    // go once into a source file, which includes the header by this name, and the header
    // declares them `extern`.
    std::string header_name;
    std::string source_name; // for the header's first comment
};

struct c_array_files {
    std::string header;
    std::string source; // empty unless the request names a header for it
};

// One array of the output: `name` and `name`_LENGTH.
struct c_array {
    std::string name; // a C identifier
    std::span<const std::uint8_t> bytes;
    std::vector<c_array_mark> marks;
};

// The header (and the source) holding `arrays`, in this order, and beside them what `request`
// gives for each font; the include guard is request.name's.
c_array_files c_array_output(const c_array_request& request, std::vector<c_array> arrays);

// A file's name as it may stand inside a C comment: its last part, with control characters,
// `*` and `/` replaced.
std::string comment_safe_name(const std::string& path);

// Letters, digits and `_`, not a digit first, at most 200 characters.
bool is_c_identifier(std::string_view name);

// Why an identifier cannot name the array, or nullptr when it can: a keyword of C (up to C23) or
// C++ would not compile, nor would a name the header brings in (<stdint.h>'s types and limits,
// the decoder's glyphpak_ and GLYPHPAK_ names) or `main`, which C++ keeps for the entry point.
const char* c_name_conflict(std::string_view name);

} // namespace glyphpak
