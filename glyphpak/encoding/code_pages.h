// The code pages a font's codes 0 to 255 can stand for: import draws each code as the character
// its code page gives it, and export-c writes the map from code points back to codes that the
// decoder's UTF-8 functions take. The tables themselves are data (code_page_tables.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glyphpak {

// A code the code page leaves undefined.
inline constexpr std::uint32_t no_code_point = 0xFFFFFFFF;

using code_page_table = std::array<std::uint32_t, 256>;

struct code_page {
    const char* name; // as import --encoding and the "; Encoding:" line name it
    const code_page_table* table;

    // The code point of `code`, or no_code_point.
    std::uint32_t code_point(std::uint32_t code) const {
        return code < table->size() ? (*table)[code] : no_code_point;
    }
    // The code that stands for `code_point`, if the code page has it.
    std::optional<std::uint32_t> code(std::uint32_t code_point) const;
};

inline constexpr std::size_t code_page_count = 23;
extern const code_page code_pages[code_page_count];

// The code page called `name` (case does not matter), or nullptr.
const code_page* find_code_page(std::string_view name);

// The default: codes 0 to 255 are U+0000 to U+00FF.
const code_page& latin1();

// "latin1, cp437, ...": every name, for a usage message.
std::string code_page_names();

} // namespace glyphpak
