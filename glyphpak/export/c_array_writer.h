// Writes a package, or one font's block, as a C header for firmware that links its fonts in
// instead of loading a file: `static const uint8_t NAME[] = {...}` and `NAME_LENGTH`, with
// comments marking the header, each slot in use, each block's font header and offset table,
// each glyph record (code and width) and each fill byte.
#pragma once

#include "glyphpak/reader/package_reader.h"

#include <cstddef>
#include <cstdint>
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

// `what` names the bytes in the first comment; `name` must be a C identifier.
std::string c_array_header(std::string_view what, std::string_view name,
                           std::span<const std::uint8_t> bytes, std::vector<c_array_mark> marks);

// A file's name as it may stand inside a C comment: its last part, with control characters,
// `*` and `/` replaced.
std::string comment_safe_name(const std::string& path);

// Letters, digits and `_`, not a digit first, at most 200 characters.
bool is_c_identifier(std::string_view name);

} // namespace glyphpak
