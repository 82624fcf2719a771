// The console font reader on fonts written byte by byte here: both versions, with and without
// a Unicode table, and each kind of damage with the byte it is named at.
#include "glyphpak/import/psf_reader.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace glyphpak {
namespace {

using bytes = std::vector<std::uint8_t>;

// Code points 0 to 0x7F and the two the tables below give beyond them: what an import asks for.
const std::vector<std::uint32_t> ascii_and_more = [] {
    std::vector<std::uint32_t> wanted;
    for (std::uint32_t c = 0; c < 0x80; ++c) {
        wanted.push_back(c);
    }
    wanted.push_back(0x0391);
    wanted.push_back(0x0411);
    return wanted;
}();

// `error` is the failure's text; its offset must be the byte that text names.
bool read(const bytes& file, psf_font& font, std::string& error) {
    failure why;
    const bool ok = read_psf(
        file,
        [](std::uint32_t point) {
            return std::find(ascii_and_more.begin(), ascii_and_more.end(), point) !=
                   ascii_and_more.end();
        },
        font, why);
    error = why.text;
    if (!ok) {
        EXPECT_TRUE(why.id.has_value()) << error;
        EXPECT_TRUE(why.offset.has_value()) << error;
        EXPECT_EQ("byte " + std::to_string(why.offset.value_or(~0ull)) + ":",
                  error.substr(0, error.find(':') + 1));
    }
    return ok;
}

void append_u16(bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void append_u32(bytes& out, std::uint32_t value) {
    append_u16(out, value & 0xFFFF);
    append_u16(out, value >> 16);
}

void append(bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

// Version 1, 256 glyphs of 2 rows: glyph k's rows are k and 0x80.
bytes psf1(std::uint8_t mode) {
    bytes out = {0x36, 0x04, mode, 2};
    for (std::uint32_t k = 0; k < 256; ++k) {
        out.push_back(static_cast<std::uint8_t>(k));
        out.push_back(0x80);
    }
    return out;
}

// Version 2: 3 glyphs 10 pixels wide (2 bytes a row) and 2 rows high; glyph k's first row is
// 0xC0 | k, 0x40 (pixels 0, 1 and 9 for glyph 0), its second row empty.
bytes psf2(std::uint32_t flags, std::uint32_t header_size = 32) {
    bytes out = {0x72, 0xB5, 0x4A, 0x86};
    for (const std::uint32_t value : {0u, header_size, flags, 3u, 4u, 2u, 10u}) {
        append_u32(out, value);
    }
    out.resize(header_size, 0);
    for (std::uint8_t k = 0; k < 3; ++k) {
        for (const std::uint8_t b : {static_cast<std::uint8_t>(0xC0 | k), std::uint8_t{0x40},
                                     std::uint8_t{0}, std::uint8_t{0}}) {
            out.push_back(b);
        }
    }
    return out;
}

TEST(PsfReader, Version1WithoutTable) {
    psf_font font;
    std::string error;
    const bytes file = psf1(0); // the font's cells are a view of these bytes
    ASSERT_TRUE(read(file, font, error)) << error;
    EXPECT_EQ(font.version, 1u);
    EXPECT_EQ(font.width, 8u);
    EXPECT_EQ(font.height, 2u);
    EXPECT_EQ(font.glyph_count, 256u);
    EXPECT_FALSE(font.has_table);
    // Glyph 3: row 0 is 0x03, bits 0 and 1, the two rightmost pixels; row 1 is 0x80, the leftmost.
    EXPECT_TRUE(font.pixel(3, 7, 0));
    EXPECT_TRUE(font.pixel(3, 6, 0));
    EXPECT_FALSE(font.pixel(3, 0, 0));
    EXPECT_TRUE(font.pixel(3, 0, 1));
    EXPECT_FALSE(font.pixel(3, 7, 1));
}

TEST(PsfReader, Version1TableSkipsSequences) {
    bytes file = psf1(0x02);
    for (std::uint32_t k = 0; k < 256; ++k) {
        append_u16(file, k == 65 ? 0x0391 : k);
        if (k == 65) {
            // U+0041 after the sequence mark is part of a sequence: not this glyph's own.
            append_u16(file, 0xFFFE);
            append_u16(file, 0x0041);
            append_u16(file, 0x0301);
        }
        append_u16(file, 0xFFFF);
    }
    psf_font font;
    std::string error;
    ASSERT_TRUE(read(file, font, error)) << error;
    EXPECT_TRUE(font.has_table);
    // U+0041's own glyph is none: glyph 65 draws U+0391, and 'A' only inside a sequence.
    EXPECT_EQ(font.glyph_of.count(0x41), 0u);
    EXPECT_EQ(font.glyph_of.at(0x0391), 65u);
    EXPECT_EQ(font.glyph_of.at(66), 66u);
    // 128 code points below 0x80 but 'A', and U+0391.
    EXPECT_EQ(font.glyph_of.size(), 128u);
}

TEST(PsfReader, Version2WithTable) {
    bytes file = psf2(1, 36); // a header 4 bytes longer than its fields
    append(file, "A\xFF");
    append(file, "\xD0\x91\xE2\x82\xAC\xFE"
                 "A\xCC\x81\xFF"); // U+0411, U+20AC, a sequence
    append(file, "\xFF");
    psf_font font;
    std::string error;
    ASSERT_TRUE(read(file, font, error)) << error;
    EXPECT_EQ(font.version, 2u);
    EXPECT_EQ(font.width, 10u);
    EXPECT_EQ(font.row_bytes, 2u);
    // U+20AC is not asked for, so it is not kept; glyph 2 names nothing.
    EXPECT_EQ(font.glyph_of, (std::map<std::uint32_t, std::uint32_t>{{'A', 0}, {0x0411, 1}}));
    // Glyph 1, row 0: 0xC1 0x40 -> pixels 0, 1, 7 (bit 0 of 0xC1) and 9 (bit 6 of 0x40).
    for (std::uint32_t x = 0; x < 10; ++x) {
        EXPECT_EQ(font.pixel(1, x, 0), x == 0 || x == 1 || x == 7 || x == 9) << x;
        EXPECT_FALSE(font.pixel(1, x, 1)) << x;
    }
}

// Version 1 with 512 glyphs (mode bit 0) of 1 row, glyph k's row k & 0xFF, and a table (mode
// bit 1 or 2) that names U+0041 for glyph 300 alone and U+0042 for glyphs 5 and 6: the table
// starts after all 512 cells, and the first glyph of a code point is its glyph.
TEST(PsfReader, Version1TableFollowsEveryGlyph) {
    for (const std::uint8_t mode : {std::uint8_t{0x03}, std::uint8_t{0x05}}) {
        bytes file = {0x36, 0x04, mode, 1};
        for (std::uint32_t k = 0; k < 512; ++k) {
            file.push_back(static_cast<std::uint8_t>(k));
        }
        for (std::uint32_t k = 0; k < 512; ++k) {
            if (k == 300) {
                append_u16(file, 0x41);
            } else if (k == 5 || k == 6) {
                append_u16(file, 0x42);
            }
            append_u16(file, 0xFFFF);
        }
        psf_font font;
        std::string error;
        ASSERT_TRUE(read(file, font, error)) << error;
        EXPECT_EQ(font.glyph_count, 512u);
        EXPECT_TRUE(font.has_table);
        EXPECT_EQ(font.glyph_of, (std::map<std::uint32_t, std::uint32_t>{{0x41, 300}, {0x42, 5}}));
        // Glyph 300's row is 300 & 0xFF = 0x2C: pixels 2, 4 and 5.
        for (std::uint32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(font.pixel(300, x, 0), x == 2 || x == 4 || x == 5) << x;
        }
    }
}

// Mode 4 alone says that a table follows too (one whose entries may hold sequences).
TEST(PsfReader, Version1Mode4HasATable) {
    bytes file = psf1(0x04);
    for (std::uint32_t k = 0; k < 256; ++k) {
        if (k == 200) {
            append_u16(file, 0x41);
        }
        append_u16(file, 0xFFFF);
    }
    psf_font font;
    std::string error;
    ASSERT_TRUE(read(file, font, error)) << error;
    EXPECT_TRUE(font.has_table);
    EXPECT_EQ(font.glyph_of, (std::map<std::uint32_t, std::uint32_t>{{0x41, 200}}));
}

TEST(PsfReader, DamageIsNamedWithItsByte) {
    struct damage_case {
        const char* name;
        bytes file;
        const char* error;
    };
    bytes cut_psf1 = psf1(0);
    cut_psf1.resize(4 + 2 * 255);
    bytes psf1_table_cut = psf1(0x02);
    append_u16(psf1_table_cut, 0);
    append_u16(psf1_table_cut, 0xFFFF);
    bytes psf2_header_cut = psf2(0);
    psf2_header_cut.resize(31);
    bytes psf2_cut = psf2(0);
    psf2_cut.pop_back();
    bytes bad_version = psf2(0);
    bad_version[4] = 1;
    bytes bad_glyph_size = psf2(0);
    bad_glyph_size[20] = 5;
    bytes zero_width = psf2(0);
    zero_width[28] = 0;
    // A header that says it is 1000 bytes long, in a file of 33: the cells would start past
    // the end of the file.
    bytes long_header = psf2(0);
    long_header[8] = 1000 & 0xFF;
    long_header[9] = 1000 >> 8;
    long_header.resize(33);
    bytes no_glyphs = psf2(0);
    no_glyphs[16] = 0;
    bytes bad_utf8 = psf2(1);
    append(bad_utf8, "A\xFF\xC0\x81\xFF");
    bytes table_cut = psf2(1);
    append(table_cut, "A\xFF"
                      "B\xFF"
                      "C");
    bytes table_cut_in_character = psf2(1);
    append(table_cut_in_character, "A\xFF\xE2\x82");
    const std::size_t psf2_end = 32 + 3 * 4;
    const damage_case cases[] = {
        {"not PSF", {0x36, 0x05, 0, 8}, "byte 0: not a PSF font (no PSF1 or PSF2 magic)"},
        {"PSF1 header cut", {0x36, 0x04, 0}, "byte 3: the file ends inside the 4-byte PSF1 header"},
        {"PSF1 mode", {0x36, 0x04, 0x08, 8}, "byte 2: unknown PSF1 mode bits 0x08"},
        {"PSF1 height 0", {0x36, 0x04, 0, 0}, "byte 3: the glyph height is 0"},
        {"PSF1 glyphs cut", cut_psf1,
         "byte 514: the file ends inside the glyphs, which end at byte 516"},
        {"PSF1 table cut", psf1_table_cut,
         "byte 520: the Unicode table ends inside the entry of glyph 1"},
        {"PSF2 header cut", psf2_header_cut,
         "byte 31: the file ends inside the 32-byte PSF2 header"},
        {"PSF2 version", bad_version, "byte 4: PSF2 version 1, not 0"},
        {"PSF2 header size", psf2(0, 31), "byte 8: header size 31, not 32 to the file's 43 bytes"},
        {"PSF2 header past the end", long_header,
         "byte 8: header size 1000, not 32 to the file's 33 bytes"},
        {"PSF2 glyph count", no_glyphs, "byte 16: 0 glyphs, not 1 to 65536"},
        {"PSF2 glyph size", bad_glyph_size,
         "byte 20: glyph size 5, not height 2 x 2 bytes per row"},
        {"PSF2 width", zero_width, "byte 28: glyph width 0, not 1 to 65535"},
        {"PSF2 glyphs cut", psf2_cut,
         "byte 43: the file ends inside the glyphs, which end at byte 44"},
        // An overlong form of U+0001 in glyph 1's entry, after glyph 0's two bytes.
        {"PSF2 table UTF-8", bad_utf8, "byte 46: malformed UTF-8 in the Unicode entry of glyph 1"},
        // Two bytes of the three of U+20AC, then the end: a cut, not a bad character.
        {"PSF2 table cut in a character", table_cut_in_character,
         "byte 48: the Unicode table ends inside the entry of glyph 1"},
        {"PSF2 table cut", table_cut,
         "byte 49: the Unicode table ends inside the entry of glyph 2"},
    };
    EXPECT_EQ(psf2(0).size(), psf2_end);
    for (const damage_case& c : cases) {
        psf_font font;
        std::string error;
        EXPECT_FALSE(read(c.file, font, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

} // namespace
} // namespace glyphpak
