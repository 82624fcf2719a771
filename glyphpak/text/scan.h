// The four scan formats used on list and definition lines, with the same results everywhere:
//  - white space is exactly the bytes 0x09 to 0x0D and 0x20;
//  - a blank in a format matches any run of white space, also none; ":" must be the very next byte;
//  - a number takes optional white space, one optional sign and at least one digit; it is
//    accumulated modulo 2^32 and a "-" negates it modulo 2^32 (so "-1" is 4294967295);
//  - a word takes optional white space and every byte up to the next white space (at least one);
//  - a scan succeeds only when every field was filled; what follows is ignored.
// Lines are taken as their text up to the first NUL (see text_line::text()).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace glyphpak {

constexpr bool is_white_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// `text` without the white space at either end.
std::string_view trim_white_space(std::string_view text);

// "%lu %s": a number and a word.
bool scan_number_and_word(std::string_view text, std::uint32_t& number, std::string_view& word);
// ": %lu ": a colon, then a number.
bool scan_colon_number(std::string_view text, std::uint32_t& number);
// The same, with `end` set to where the number ends in `text` (what the scan ignores starts there).
bool scan_colon_number(std::string_view text, std::uint32_t& number, std::size_t& end);
// ": %s ": a colon, then a word.
bool scan_colon_word(std::string_view text, std::string_view& word);
// "%lu ": a number.
bool scan_number(std::string_view text, std::uint32_t& number);

} // namespace glyphpak
