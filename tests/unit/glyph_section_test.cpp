// The glyph section through compile_font: every fault with its message and line number, the skip
// warning, the line rules (CR LF, NUL, the last character taken as the line end) and the 65,536-
// byte limit with fonts generated here.
#include "glyphpak/compiler/compile_font.h"
#include "support/compile_support.h"
#include "support/test_support.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak {
namespace {

using namespace glyphpak::testing;

void expect_failure(const compile_outcome& out, std::string_view message) {
    EXPECT_EQ(out.messages, std::vector<std::string>{with_path(message, out.path)});
    EXPECT_EQ(out.size, 0u);
    EXPECT_TRUE(out.block.empty()) << out.block.size() << " bytes left";
    expect_places(out);
}

// Five header lines, so the glyph section starts at line 6: codes 65 and 66, monospaced,
// maximum width 5, height 3.
const std::string header = lines(
    {"; First char: 65", "; Last char: 66", "; Type: monospaced", "; Max width: 5", "; Height: 3"});
const std::string glyph_65 = lines({"65", ".#.", "#.#", "###"});
const std::string glyph_66 = lines({"66", "##..", "#.##", "###."});
// Glyphs from offset 8: 65 (3 wide: 02 05 07), then 66 at 13 (4 wide: 03 0D 07).
constexpr char both_block[] = "03 41 42 05 08 00 0D 00 03 01 02 05 07 04 01 03 0D 07";

TEST(GlyphSection, FaultsReportTheirLine) {
    run_cases({
        // Lines 6 to 9 hold 65; the extra row at 10 arrives while an index is due.
        {"one row too many",
         header + lines({"65", ".#.", "#.#", "###", "###"}) + glyph_66,
         {R"(Invalid font file format (11a) - File: "{path}", line 10)"},
         nullptr},
        // The index line 66 at line 9 is taken as the third row: 2 wide, not 3.
        {"one row too few, width differs",
         header + lines({"65", ".#.", "#.#"}) + glyph_66,
         {R"(Invalid font file format (11e) - File: "{path}", line 9, font pattern width inconsistent)"},
         nullptr},
        // With rows 2 wide the index line has the right width and fails on its characters.
        {"one row too few, same width",
         header + lines({"65", ".#", "#."}) + glyph_66,
         {"Invalid font file format (11f) - File: \"{path}\", line 9, invalid font pattern "
          "chars: \"66\n\""},
         nullptr},
        {"no row, index taken as first row",
         header + lines({"65"}) + glyph_66,
         {"Invalid font file format (11f) - File: \"{path}\", line 7, invalid font pattern "
          "chars: \"66\n\""},
         nullptr},
        {"no row, index line wider than the maximum",
         header + lines({"65", "66 (B)", "##..", "#.##", "###."}),
         {R"(Invalid font file format (11d) - File: "{path}", line 7, font pattern width greater than header max width)"},
         nullptr},
        {"spaces only where an index is due",
         header + glyph_65 + "   \n" + glyph_66,
         {R"(Invalid font file format (11a) - File: "{path}", line 10)"},
         nullptr},
        {"empty line between rows",
         header + lines({"65", ".#.", "", "###"}),
         {"Invalid font file format (11b) - File: \"{path}\", line 8, invalid font pattern: "
          "\"\n\""},
         nullptr},
        {"bad pattern character",
         header + lines({"65", "#.x"}),
         {"Invalid font file format (11f) - File: \"{path}\", line 7, invalid font pattern "
          "chars: \"#.x\n\""},
         nullptr},
        {"bad character in a later row",
         header + lines({"65", ".#.", "#-#"}),
         {"Invalid font file format (11f) - File: \"{path}\", line 8, invalid font pattern "
          "chars: \"#-#\n\""},
         nullptr},
        // Length comes before characters.
        {"later row too long and bad",
         header + lines({"65", ".#.", "#.#x"}),
         {R"(Invalid font file format (11e) - File: "{path}", line 8, font pattern width inconsistent)"},
         nullptr},
        {"first row too wide and bad",
         header + lines({"65", "xxxxxx"}),
         {R"(Invalid font file format (11d) - File: "{path}", line 7, font pattern width greater than header max width)"},
         nullptr},
        {"repeated index",
         header + glyph_65 + lines({"65"}),
         {R"(Invalid font file format (11a) - File: "{path}", line 10)"},
         nullptr},
        {"index above the last",
         header + glyph_65 + lines({"67"}),
         {R"(Invalid font file format (11a) - File: "{path}", line 10)"},
         nullptr},
        {"index below the first",
         header + lines({"64"}),
         {R"(Invalid font file format (11a) - File: "{path}", line 6)"},
         nullptr},
        {"minus one is far above the last",
         header + lines({"-1"}),
         {R"(Invalid font file format (11a) - File: "{path}", line 6)"},
         nullptr},
        {"out of order",
         header + glyph_66 + glyph_65,
         {R"(Skipping font characters - File: "{path}", line 6, char index 65 through 65)",
          R"(Invalid font file format (11a) - File: "{path}", line 10)"},
         nullptr},
        {"comment line in the glyph section",
         header + glyph_65 + "; B follows\n" + glyph_66,
         {R"(Invalid font file format (11a) - File: "{path}", line 10)"},
         nullptr},
        // Not a header line, since it does not begin with ";".
        {"indented comment after the header",
         header + " ; note\n" + glyph_65 + glyph_66,
         {R"(Invalid font file format (11a) - File: "{path}", line 6)"},
         nullptr},
        // Empty lines between characters are counted like any other.
        {"fault after empty lines",
         header + glyph_65 + "\n\n" + lines({"66", "##..", "#x##"}),
         {"Invalid font file format (11f) - File: \"{path}\", line 14, invalid font pattern "
          "chars: \"#x##\n\""},
         nullptr},
        // Lines count from the file's start, comment lines included.
        {"eight header lines",
         ";\n;\n;\n" + header + lines({"65", ".#.", ""}),
         {"Invalid font file format (11b) - File: \"{path}\", line 11, invalid font pattern: "
          "\"\n\""},
         nullptr},
        // A 600-character row arrives as a 500-character piece without line end; its last
        // character is still taken as the line end, so it is 499 wide.
        {"overlong row",
         header + "65\n" + std::string(600, '#') + "\n",
         {R"(Invalid font file format (11d) - File: "{path}", line 7, font pattern width greater than header max width)"},
         nullptr},
        {"overlong later row",
         header + "65\n...\n" + std::string(600, '#') + "\n",
         {R"(Invalid font file format (11e) - File: "{path}", line 8, font pattern width inconsistent)"},
         nullptr},
    });
}

TEST(GlyphSection, AcceptedLayouts) {
    run_cases({
        {"index directly after the header", header + glyph_65 + glyph_66, {}, both_block},
        {"empty lines between and after characters",
         header + "\n\n" + glyph_65 + "\n" + glyph_66 + "\n\n",
         {},
         both_block},
        // The skip warning names the index line, counted after the two empty lines. 65's entry
        // stays 0 and 66's record starts at 8: 04 01 03 0D 07.
        {"skip after empty lines",
         header + "\n\n" + glyph_66,
         {R"(Skipping font characters - File: "{path}", line 8, char index 65 through 65)"},
         "03 41 42 05 00 00 08 00 04 01 03 0D 07"},
        {"index with blanks, a sign and trailing text",
         header + lines({"  65 the letter A", ".#.", "#.#", "###", "+66", "##..", "#.##", "###."}),
         {},
         both_block},
        {"widest row equals the maximum",
         header + lines({"65", "#...#", ".###.", "#####"}) + glyph_66,
         {},
         "03 41 42 05 08 00 0D 00 05 01 11 0E 1F 04 01 03 0D 07"},
    });
}

TEST(GlyphSection, LineEndRules) {
    run_cases({
        {"CR LF", with_crlf(header + glyph_65 + glyph_66), {}, both_block},
        {"CR LF fault quotes the line with its line feed",
         with_crlf(header + lines({"65", "#.x"})),
         {"Invalid font file format (11f) - File: \"{path}\", line 7, invalid font pattern "
          "chars: \"#.x\n\""},
         nullptr},
        // A carriage return not followed by a line feed is a character of the row.
        {"lone carriage return",
         header + "65\n.#.\r\r\n",
         {"Invalid font file format (11f) - File: \"{path}\", line 7, invalid font pattern "
          "chars: \".#.\r\n\""},
         nullptr},
        // The row's text ends at the NUL: "#.#" is 3 long, so 2 wide after its last character.
        {"NUL shortens a row",
         header + std::string("65\n.#.\n#.#\0\n", 12),
         {R"(Invalid font file format (11e) - File: "{path}", line 8, font pattern width inconsistent)"},
         nullptr},
        // The character before the NUL is taken as the line end and never examined.
        {"character before a NUL is not examined",
         header + std::string("65\n.#.#\0\n#.#x\0zz\n###-\0\n", 23) + glyph_66,
         {},
         both_block},
        {"NUL at the start of a row",
         header + std::string("65\n\0.#.\n", 8),
         {R"(Invalid font file format (11b) - File: "{path}", line 7, invalid font pattern: "")"},
         nullptr},
        // The last line has no line end and is dropped, so 66 lacks its last row.
        {"last row without line end",
         header + glyph_65 + "66\n##..\n#.##\n###.",
         {R"(Invalid font file format (13) - File: "{path}", not all font chars supplied)"},
         nullptr},
        {"Ctrl-Z ends the data", header + glyph_65 + glyph_66 + "\x1A" + "67\n", {}, both_block},
    });
}

TEST(GlyphSection, SkippedCodesLeaveZeroEntries) {
    const auto range_header = [](std::string_view first, std::string_view last) {
        return lines({std::string("; First char: ").append(first),
                      std::string("; Last char: ").append(last), "; Type: proportional",
                      "; Max width: 8", "; Height: 1"});
    };
    run_cases({
        // 65 and 66 skipped at the start: entries 0, glyph 67 at 4 + 6 = 10.
        {"skipped at the start",
         range_header("65", "67") + lines({"67", "#"}),
         {R"(Skipping font characters - File: "{path}", line 6, char index 65 through 66)"},
         "01 41 43 88 00 00 00 00 0A 00 01 01 01"},
        {"skipped in the middle",
         range_header("65", "67") + lines({"65", "#", "67", ".#"}),
         {R"(Skipping font characters - File: "{path}", line 8, char index 66 through 66)"},
         "01 41 43 88 0A 00 00 00 0D 00 01 01 01 02 01 02"},
        // Codes 48 to 57, ten entries, glyphs from 24: 50 at 24, 55 at 27, 57 at 30.
        {"several skips",
         range_header("48", "57") + lines({"50", "#", "55", "#", "57", "#"}),
         {R"(Skipping font characters - File: "{path}", line 6, char index 48 through 49)",
          R"(Skipping font characters - File: "{path}", line 8, char index 51 through 54)",
          R"(Skipping font characters - File: "{path}", line 10, char index 56 through 56)"},
         "01 30 39 88 00 00 00 00 18 00 00 00 00 00 00 00 00 00 1B 00 00 00 1E 00 "
         "01 01 01 01 01 01 01 01 01"},
        // The last code must be drawn.
        {"last code skipped",
         range_header("65", "67") + lines({"65", "#"}),
         {R"(Invalid font file format (13) - File: "{path}", not all font chars supplied)"},
         nullptr},
        // The next code passes 255: the end check needs 256.
        {"code 255 completes the range",
         range_header("255", "255") + lines({"255", "#"}),
         {},
         "01 FF FF 88 06 00 01 01 01"},
        {"nothing after 255",
         range_header("254", "255") + lines({"255", "#", "255"}),
         {R"(Skipping font characters - File: "{path}", line 6, char index 254 through 254)",
          R"(Invalid font file format (11a) - File: "{path}", line 8)"},
         nullptr},
        {"256 is above the last",
         range_header("254", "255") + lines({"255", "#", "256"}),
         {R"(Skipping font characters - File: "{path}", line 6, char index 254 through 254)",
          R"(Invalid font file format (11a) - File: "{path}", line 8)"},
         nullptr},
    });
}

TEST(GlyphSection, FullRangeWithOnlyTheLastCode) {
    // 256 entries (512 bytes) from offset 4; the only glyph, 255, starts at 516 = 0x0204.
    const std::string definition =
        lines({"; First char: 0", "; Last char: 255", "; Type: monospaced", "; Max width: 1",
               "; Height: 1", "255", "#"});
    byte_vector expected = hex("01 00 FF 01");
    expected.resize(4 + 512, 0);
    expected[4 + 2 * 255] = 0x04;
    expected[4 + 2 * 255 + 1] = 0x02;
    const byte_vector glyph = hex("01 01 01");
    expected.insert(expected.end(), glyph.begin(), glyph.end());

    const compile_outcome out = compile_text(definition);
    EXPECT_EQ(out.messages,
              std::vector<std::string>{with_path(
                  R"(Skipping font characters - File: "{path}", line 6, char index 0 through 254)",
                  out.path)});
    EXPECT_EQ(out.size, 519u);
    EXPECT_EQ(out.block, expected);
}

// ---- The 65,536-byte limit -------------------------------------------------------------------
//
// Block size = 4 + 2N + the sum over drawn glyphs of (2 + height * b), b = bytes per row. The
// fonts below are monospaced with maximum width 127 and five header lines, so the first index
// line is line 6 and each character takes 1 + height lines. At height 32 a glyph 127 wide
// (b = 16) takes 2 + 32 * 16 = 514 bytes and one 120 wide (b = 15) 2 + 32 * 15 = 482.

std::string limit_header(unsigned last, unsigned height) {
    return lines({"; First char: 0", "; Last char: " + std::to_string(last), "; Type: monospaced",
                  "; Max width: 127", "; Height: " + std::to_string(height)});
}

void add_glyph(std::string& text, unsigned code, std::string_view row, unsigned height) {
    text += std::to_string(code) + "\n";
    for (unsigned r = 0; r < height; ++r) {
        text.append(row);
        text += '\n';
    }
}

const std::string ink_127(127, '#');
const std::string ink_120(120, '#');

// Codes 0 to 125 at width 127 and code 126 at width 120, height 32, range 0 to last.
// Glyph records start at 4 + 2N; after code 125 the block size = 4 + 2N + 126 * 514 = 2N + 64768
// and after code 126 the block size = 2N + 65250. Code i's index line is 6 + 33i, so code 127's is
// 4197.
std::string filled_to_code_126(unsigned last) {
    std::string text = limit_header(last, 32);
    for (unsigned code = 0; code <= 125; ++code) {
        add_glyph(text, code, ink_127, 32);
    }
    add_glyph(text, 126, ink_120, 32);
    return text;
}

TEST(GlyphSectionLimit, BlockOfExactly65536BytesIsWrittenWhole) {
    // Codes 0 to 126, height 32, all 127 wide: 4 + 254 + 127 * 514 = 258 + 65278 = 65536.
    std::string text = limit_header(126, 32);
    for (unsigned code = 0; code <= 126; ++code) {
        text += std::to_string(code) + "\n";
        for (unsigned r = 0; r < 32; ++r) {
            // The very last row puts its only ink pixel, 126, in bit 6 of the block's last byte.
            text += code == 126 && r == 31 ? std::string(126, '.') + "#" : ink_127;
            text += '\n';
        }
    }
    byte_vector expected = hex("20 00 7E 7F");
    expected.resize(65536, 0);
    for (std::size_t code = 0; code <= 126; ++code) {
        const std::size_t record = 258 + 514 * code;
        expected[4 + 2 * code] = static_cast<unsigned char>(record);
        expected[4 + 2 * code + 1] = static_cast<unsigned char>(record >> 8);
        expected[record] = 0x7F;
        expected[record + 1] = 0x10;
        for (std::size_t r = 0; r < 32; ++r) {
            const std::size_t row = record + 2 + 16 * r;
            for (std::size_t byte = 0; byte < 15; ++byte) {
                expected[row + byte] = 0xFF;
            }
            expected[row + 15] = 0x7F; // pixel 127 would be bit 7: beyond the width, so 0
        }
    }
    for (std::size_t byte = 65536 - 16; byte < 65536 - 1; ++byte) {
        expected[byte] = 0x00;
    }
    expected[65535] = 0x40;
    ASSERT_EQ(expected[4 + 2 * 126], 0xFE); // last record at 258 + 64764 = 65022 = 0xFDFE
    ASSERT_EQ(expected[4 + 2 * 126 + 1], 0xFD);

    const compile_outcome out = compile_text(text);
    EXPECT_TRUE(out.messages.empty());
    EXPECT_EQ(out.size, 65536u);
    ASSERT_EQ(out.block.size(), 65536u);
    EXPECT_TRUE(out.block == expected);
}

// Height 33: a glyph 127 wide takes 2 + 33 * 16 = 530 bytes, one 8 wide 2 + 33 = 35. Range 0 to
// 152 starts the records at 4 + 306 = 310; codes 0 to 122 at width 127 bring the block size to
// 310 + 123 * 530 = 65500, code 123 at width 8 to 65535. Each character takes 34 lines, so index
// 124 is line 6 + 34 * 124 = 4222.
std::string filled_to_one_byte_short() {
    std::string text = limit_header(152, 33);
    for (unsigned code = 0; code <= 122; ++code) {
        add_glyph(text, code, ink_127, 33);
    }
    add_glyph(text, 123, "#.#.#.#.", 33);
    return text;
}

// Range 0 to 127 (records from 260), codes 0 to 126 all 127 wide: code 126's record starts at
// 260 + 126 * 514 = 65024 and its rows at 65026 + 16r.
std::string all_127_wide_to_code_126() {
    std::string text = limit_header(127, 32);
    for (unsigned code = 0; code <= 126; ++code) {
        add_glyph(text, code, ink_127, 32);
    }
    return text;
}

struct limit_case {
    const char* name;
    std::string definition;
    std::string_view message;
};

TEST(GlyphSectionLimit, EachByteThatWouldPassTheEndIsAFault) {
    const limit_case cases[] = {
        // Range 0 to 142: the block size after code 126 = 286 + 65250 = 65536. Index 127 (line
        // 4197) is still accepted; its first row at line 4198 has no room for the record's two
        // header bytes.
        {"IndexAcceptedAtTheEndThenAnotherRowGives11c", filled_to_code_126(142) + "127\n#\n",
         R"(Invalid font file format (11c) - File: "{path}", line 4198, font too large)"},
        {"IndexAcceptedAtTheEndThenEndOfFileGives13", filled_to_code_126(142) + "127\n",
         R"(Invalid font file format (13) - File: "{path}", not all font chars supplied)"},
        // Index 124's first row, line 4223, cannot place the record's second header byte.
        {"OneByteShortOfTheEndGives11c", filled_to_one_byte_short() + "124\n#\n",
         R"(Invalid font file format (11c) - File: "{path}", line 4223, font too large)"},
        // Range 0 to 141: the block size after code 126 = 284 + 65250 = 65534. The record of 127
        // takes offsets 65534 and 65535; its first row (line 4198) then needs offset 65536. Nine
        // pixels wide, the row's first full byte fails (11g); eight wide, its only and last byte
        // fails (11h).
        {"HeaderBytesFitButAFullByteOfTheRowDoesNot", filled_to_code_126(141) + "127\n#.......#\n",
         R"(Invalid font file format (11g) - File: "{path}", line 4198, font too large)"},
        {"HeaderBytesFitButTheRowsLastByteDoesNot", filled_to_code_126(141) + "127\n########\n",
         R"(Invalid font file format (11h) - File: "{path}", line 4198, font too large)"},
        // Code 126's row 31 (line 6 + 33 * 126 + 32 = 4196) starts at 65522: bytes 0 to 13 fit,
        // byte 14 would lie at 65536.
        {"FullByteInsideARowCrossesTheEnd", all_127_wide_to_code_126(),
         R"(Invalid font file format (11g) - File: "{path}", line 4196, font too large)"},
        // Range 0 to 127: the block size after code 126 = 256 + 65250 = 65506. Code 127, 8 wide,
        // takes 65506 and 65507 for its header and one byte per row from 65508: row 28 (the
        // 29th, line 4198 + 28 = 4226) would lie at 65536.
        {"LastByteOfALaterRowCrossesTheEnd",
         filled_to_code_126(127) + "127\n" +
             [] {
                 std::string rows;
                 for (int r = 0; r < 32; ++r) {
                     rows += "#......#\n";
                 }
                 return rows;
             }(),
         R"(Invalid font file format (11h) - File: "{path}", line 4226, font too large)"},
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_failure(compile_text(c.definition), c.message);
    }
}

} // namespace
} // namespace glyphpak
