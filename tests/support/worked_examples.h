// The worked-example fonts of tests/fixtures/ and the blocks they compile to, worked out by hand.
// GLYPHPAK_FIXTURES_DIR is set by the build to the folder as the program under test opens it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace glyphpak::testing {

inline std::string fixture_path(const char* name) {
    return std::string(GLYPHPAK_FIXTURES_DIR) + "/" + name;
}

// The bytes of a fixture file, or empty when it cannot be read.
inline std::string fixture_text(const char* name) {
    std::string text;
    if (std::FILE* file = std::fopen(fixture_path(name).c_str(), "rb")) {
        char buffer[4096];
        std::size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            text.append(buffer, count);
        }
        std::fclose(file);
    }
    return text;
}

inline constexpr char two_letters_file[] = "two_letters.txt";
// Header 03 41 42 05, offsets 8 and 13; glyph 65 is 3 wide (rows 02 05 07), glyph 66 is 4 wide
// (rows "##.." = 03, "#.##" = 01+04+08 = 0D, "###." = 07).
inline const std::vector<unsigned char> two_letters_block = {0x03, 0x41, 0x42, 0x05, 0x08, 0x00,
                                                             0x0D, 0x00, 0x03, 0x01, 0x02, 0x05,
                                                             0x07, 0x04, 0x01, 0x03, 0x0D, 0x07};

inline constexpr char odd_digits_file[] = "odd_digits.txt";
inline constexpr char odd_digits_crlf_file[] = "odd_digits_crlf.txt";
// 03 30 32 and 9 | 0x80; three entries from offset 4, so glyphs start at 10: glyph 48 at 10
// (5 bytes), the entry of 49 is 0, glyph 50 at 15 with two bytes per row: "########." is FF 00,
// "#.......#" is 01 01 (pixel 8 is bit 0 of the second byte), ".########" is FE 01.
inline const std::vector<unsigned char> odd_digits_block = {
    0x03, 0x30, 0x32, 0x89, 0x0A, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x03, 0x01,
    0x02, 0x05, 0x02, 0x09, 0x02, 0xFF, 0x00, 0x01, 0x01, 0xFE, 0x01};
// The index line "50" after the five header lines and 48's four lines.
inline constexpr unsigned long odd_digits_skip_line = 10;

} // namespace glyphpak::testing
