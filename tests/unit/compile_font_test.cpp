// compile_font as a whole: the worked examples byte for byte, every header fault with its exact
// message, the end checks, the final write and the failures around the definition file.
#include "glyphpak/compiler/compile_font.h"
#include "glyphpak/platform/platform.h"
#include "support/compile_support.h"
#include "support/test_support.h"
#include "support/worked_examples.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak {
namespace {

using namespace glyphpak::testing;

// ---- Worked examples -------------------------------------------------------------------------

const std::string two_letters = fixture_text(two_letters_file);
const std::string odd_font = fixture_text(odd_digits_file);
constexpr char odd_font_warning[] =
    R"(Skipping font characters - File: "{path}", line 10, char index 49 through 49)";

TEST(CompileFontExamples, TwoLettersGiveThe18ByteBlock) {
    ASSERT_FALSE(two_letters.empty()) << "missing " << fixture_path(two_letters_file);
    expect_compile(two_letters, {}, two_letters_block);
}

TEST(CompileFontExamples, OddFontGivesThe23ByteBlockAndOneSkipWarning) {
    ASSERT_FALSE(odd_font.empty()) << "missing " << fixture_path(odd_digits_file);
    expect_compile(odd_font, {odd_font_warning}, odd_digits_block);
}

TEST(CompileFontExamples, CarriageReturnLineFeedFilesCompileIdentically) {
    expect_compile(with_crlf(two_letters), {}, two_letters_block);
    expect_compile(fixture_text(odd_digits_crlf_file), {odd_font_warning}, odd_digits_block);
}

TEST(CompileFontExamples, BlockIsLaidOutOverWhatTheBufferHeld) {
    // The same buffer serves font after font: nothing from the bytes it held shows in the block.
    testing::scratch_dir dir;
    const std::string path = dir.write("font.txt", two_letters);
    font_block block;
    std::fill(std::begin(block.bytes), std::end(block.bytes), std::uint8_t{0xEE});
    block.size = 77;
    collecting_reporter messages;
    EXPECT_EQ(compile_font(path, block, messages), 18u);
    EXPECT_EQ(block.size, 18u);
    EXPECT_EQ(byte_vector(block.bytes, block.bytes + block.size), two_letters_block);
    EXPECT_TRUE(messages.messages.empty());
}

// ---- Header block ----------------------------------------------------------------------------

constexpr std::string_view first_65 = "; First char: 65";
constexpr std::string_view last_65 = "; Last char: 65";
constexpr std::string_view mono = "; Type: monospaced";
constexpr std::string_view width_1 = "; Max width: 1";
constexpr std::string_view height_1 = "; Height: 1";
// The one glyph of these fonts: code 65, one pixel of ink.
const std::string one_pixel = lines({"65", "#"});
// Height 1, code 65 only, width 1; one table entry, so the glyph starts at 6: 01 01 01.
constexpr char one_pixel_block[] = "01 41 41 01 06 00 01 01 01";

std::string font(std::initializer_list<std::string_view> header) {
    return lines(header) + one_pixel;
}

std::string without_last_line_end(std::string text) {
    text.pop_back();
    return text;
}

TEST(CompileFontHeader, LineCountAndEndOfFile) {
    const std::string header_only = lines({first_65, last_65, mono, width_1, height_1});
    run_cases({
        {"five header lines",
         font({first_65, last_65, mono, width_1, height_1}),
         {},
         one_pixel_block},
        // The first three lines are free, even when they look like value lines.
        {"eight header lines",
         font(
             {"; First char: 999", "; Height: 0", ";", first_65, last_65, mono, width_1, height_1}),
         {},
         one_pixel_block},
        {"nine header lines",
         font({";", ";", ";", ";", first_65, last_65, mono, width_1, height_1}),
         {R"(Invalid font file format (1) - File: "{path}", too many header lines)"},
         nullptr},
        // The header loop counts a last line without a line end.
        {"ninth header line is the last line, no line end",
         without_last_line_end(
             lines({";", ";", ";", ";", first_65, last_65, mono, width_1, height_1})),
         {R"(Invalid font file format (1) - File: "{path}", too many header lines)"},
         nullptr},
        {"four header lines",
         font({last_65, mono, width_1, height_1}),
         {R"(Invalid font file format (3) - File: "{path}", insufficient header lines)"},
         nullptr},
        {"four header lines, the last without line end",
         without_last_line_end(lines({last_65, mono, width_1, height_1})),
         {R"(Invalid font file format (3) - File: "{path}", insufficient header lines)"},
         nullptr},
        // Running out of lines inside the header block is found before the line count.
        {"four header lines, then the end",
         lines({last_65, mono, width_1, height_1}),
         {R"(Invalid font file format (2) - File: "{path}")"},
         nullptr},
        {"empty file", "", {R"(Invalid font file format (2) - File: "{path}")"}, nullptr},
        {"header only, final line end",
         header_only,
         {R"(Invalid font file format (2) - File: "{path}")"},
         nullptr},
        {"header only, no final line end",
         without_last_line_end(header_only),
         {R"(Invalid font file format (12) - File: "{path}", no font chars supplied)"},
         nullptr},
        {"header lines in CR LF",
         with_crlf(font({first_65, last_65, mono, width_1, height_1})),
         {},
         one_pixel_block},
    });
}

TEST(CompileFontHeader, ValueFaults) {
    run_cases({
        {"4a no colon",
         font({"; First char 65", last_65, mono, width_1, height_1}),
         {R"(Invalid font file format (4a) - File: "{path}")"},
         nullptr},
        {"4b minus one wraps",
         font({"; First char: -1", last_65, mono, width_1, height_1}),
         {R"(Invalid font file format (4b) - File: "{path}", first char value invalid: 4294967295)"},
         nullptr},
        {"4b 256",
         font({"; First char: 256", last_65, mono, width_1, height_1}),
         {R"(Invalid font file format (4b) - File: "{path}", first char value invalid: 256)"},
         nullptr},
        {"4b nothing after the colon",
         font({"; First char:", last_65, mono, width_1, height_1}),
         {R"(Invalid font file format (4b) - File: "{path}", first char value invalid: 0)"},
         nullptr},
        {"4b a word after the colon",
         font({"; First char: A", last_65, mono, width_1, height_1}),
         {R"(Invalid font file format (4b) - File: "{path}", first char value invalid: 0)"},
         nullptr},
        {"5a no colon",
         font({first_65, "; Last char 65", mono, width_1, height_1}),
         {R"(Invalid font file format (5a) - File: "{path}")"},
         nullptr},
        {"5b 300",
         font({first_65, "; Last char: 300", mono, width_1, height_1}),
         {R"(Invalid font file format (5b) - File: "{path}", last char value invalid: 300)"},
         nullptr},
        {"5b no number",
         font({first_65, "; Last char: ", mono, width_1, height_1}),
         {R"(Invalid font file format (5b) - File: "{path}", last char value invalid: 0)"},
         nullptr},
        {"6a no colon",
         font({first_65, last_65, "; Type monospaced", width_1, height_1}),
         {R"(Invalid font file format (6a) - File: "{path}")"},
         nullptr},
        {"6b capital P",
         font({first_65, last_65, "; Type: Proportional", width_1, height_1}),
         {R"(Invalid font file format (6b) - File: "{path}", font type invalid: Proportional)"},
         nullptr},
        {"6b no word",
         font({first_65, last_65, "; Type:  ", width_1, height_1}),
         {R"(Invalid font file format (6b) - File: "{path}", font type invalid: )"},
         nullptr},
        {"6b prefix of a kind",
         font({first_65, last_65, "; Type: mono", width_1, height_1}),
         {R"(Invalid font file format (6b) - File: "{path}", font type invalid: mono)"},
         nullptr},
        {"7a no colon after a fine first char",
         font({first_65, last_65, mono, "; Max width 1", height_1}),
         {R"(Invalid font file format (7a) - File: "{path}")"},
         nullptr},
        {"7b zero",
         font({first_65, last_65, mono, "; Max width: 0", height_1}),
         {R"(Invalid font file format (7b) - File: "{path}", width value invalid: 0)"},
         nullptr},
        {"7b 256",
         font({first_65, last_65, mono, "; Max width: 256", height_1}),
         {R"(Invalid font file format (7b) - File: "{path}", width value invalid: 256)"},
         nullptr},
        {"7b no number",
         font({first_65, last_65, mono, "; Max width: wide", height_1}),
         {R"(Invalid font file format (7b) - File: "{path}", width value invalid: 0)"},
         nullptr},
        {"7c 128",
         font({first_65, last_65, mono, "; Max width: 128", height_1}),
         {R"(Invalid font file format (7c) - File: "{path}", width value > 127: 128)"},
         nullptr},
        {"7c 255",
         font({first_65, last_65, mono, "; Max width: 255", height_1}),
         {R"(Invalid font file format (7c) - File: "{path}", width value > 127: 255)"},
         nullptr},
        {"8a no colon",
         font({first_65, last_65, mono, width_1, "; Height 1"}),
         {R"(Invalid font file format (8a) - File: "{path}")"},
         nullptr},
        {"8b zero",
         font({first_65, last_65, mono, width_1, "; Height: 0"}),
         {R"(Invalid font file format (8b) - File: "{path}", height value invalid: 0)"},
         nullptr},
        {"8b 256",
         font({first_65, last_65, mono, width_1, "; Height: 256"}),
         {R"(Invalid font file format (8b) - File: "{path}", height value invalid: 256)"},
         nullptr},
        {"8b no number",
         font({first_65, last_65, mono, width_1, "; Height:"}),
         {R"(Invalid font file format (8b) - File: "{path}", height value invalid: 0)"},
         nullptr},
        {"8c 101",
         font({first_65, last_65, mono, width_1, "; Height: 101"}),
         {R"(Invalid font file format (8c) - File: "{path}", height value > 100: 101)"},
         nullptr},
        {"9 last below first",
         font({first_65, "; Last char: 64", mono, width_1, height_1}),
         {R"(Invalid font file format (9) - File: "{path}", last char (64) < first char(65))"},
         nullptr},
    });
}

TEST(CompileFontHeader, ValuesAreCheckedInOrderAndTheFirstFaultEndsTheCall) {
    run_cases({
        {"4a before 7a",
         font({"; First char", last_65, mono, "; Max width", height_1}),
         {R"(Invalid font file format (4a) - File: "{path}")"},
         nullptr},
        {"5b before 6b",
         font({first_65, "; Last char: x", "; Type: x", width_1, height_1}),
         {R"(Invalid font file format (5b) - File: "{path}", last char value invalid: 0)"},
         nullptr},
        {"7c before 8c",
         font({first_65, last_65, mono, "; Max width: 200", "; Height: 200"}),
         {R"(Invalid font file format (7c) - File: "{path}", width value > 127: 200)"},
         nullptr},
        // The range is compared only after all five values were read.
        {"8b before 9",
         font({first_65, "; Last char: 64", mono, width_1, "; Height: 0"}),
         {R"(Invalid font file format (8b) - File: "{path}", height value invalid: 0)"},
         nullptr},
        // A comment line before the five is never read for a value, even when it is bad.
        {"bad comment line ignored",
         font({"; First char", first_65, last_65, mono, width_1, height_1}),
         {},
         one_pixel_block},
    });
}

TEST(CompileFontHeader, ValueTextStartsAtTheLastColon) {
    run_cases({
        // Width 8 from after the last colon; the first colon would have given 1.
        {"width after the last colon",
         font({first_65, last_65, mono, "; Width (pixels, 1:127): 8", height_1}),
         {},
         "01 41 41 08 06 00 01 01 01"},
        {"a later colon hides the number",
         font({first_65, last_65, mono, width_1, "; Height: 1 (rows: one)"}),
         {R"(Invalid font file format (8b) - File: "{path}", height value invalid: 0)"},
         nullptr},
        {"blanks, a sign and trailing words",
         font({";First char:65", "; Last char :\t+65 (A)", "; Type:   monospaced   font",
               "; Max width:1px", "; Height:  1  row"}),
         {},
         one_pixel_block},
        {"proportional sets bit 7",
         font({first_65, last_65, "; Type: proportional", width_1, height_1}),
         {},
         "01 41 41 81 06 00 01 01 01"},
        {"widest and first equal to last",
         font({first_65, last_65, mono, "; Max width: 127", height_1}),
         {},
         "01 41 41 7F 06 00 01 01 01"},
    });
}

TEST(CompileFontHeader, DefinitionLinesAreReadInPiecesOf500Characters) {
    // A 499-character comment and its line end fill one read; a 500-character one arrives as a
    // piece without line end and then a line of its own, which ends the header after one line.
    const std::string values = lines({first_65, last_65, mono, width_1, height_1});
    run_cases({
        {"499-character comment",
         ";" + std::string(498, 'c') + "\n" + values + one_pixel,
         {},
         one_pixel_block},
        {"500-character comment",
         ";" + std::string(499, 'c') + "\n" + values + one_pixel,
         {R"(Invalid font file format (3) - File: "{path}", insufficient header lines)"},
         nullptr},
    });
}

TEST(CompileFontHeader, TallestHeightCompiles) {
    // Height 100, one glyph of width 1: 4 + 2 + 2 + 100 bytes.
    std::string definition = lines({first_65, last_65, mono, width_1, "; Height: 100", "65"});
    std::string expected = "64 41 41 01 06 00 01 01";
    for (int row = 0; row < 100; ++row) {
        definition += row % 2 == 0 ? "#\n" : ".\n";
        expected += row % 2 == 0 ? " 01" : " 00";
    }
    expect_compile(definition, {}, expected.c_str());
}

// ---- Where each fault is placed --------------------------------------------------------------
//
// glyphpak-tool points at "path:line" from the message's place: a header value's fault at the
// line the value was read from, a fault found at the end at the file's last line.

struct place_case {
    const char* name;
    std::string definition;
    unsigned long line;
};

TEST(CompileFontPlaces, HeaderAndEndFaultsNameTheirLine) {
    const std::string comments = lines({"; free", "; free"}); // the values move to lines 3 to 7
    const std::string header_66 = lines({first_65, "; Last char: 66", mono, width_1, height_1});
    const place_case cases[] = {
        {"1 the ninth header line", lines({";", ";", ";", ";", ";", ";", ";", ";", ";"}), 9},
        {"2 the last header line", lines({first_65, last_65, mono, width_1, height_1}), 5},
        {"2 an empty file has line 1", "", 1},
        // Found where the header ends: the line that ended it (the file's last line when the
        // file ends there).
        {"3 the line that ends the header", lines({first_65, last_65, mono, height_1}) + one_pixel,
         5},
        {"3 a file that ends in the header", ";\n;\n;", 3},
        {"4a", font({"; First char 65", last_65, mono, width_1, height_1}), 1},
        {"4b after two comments",
         comments + font({"; First char: 256", last_65, mono, width_1, height_1}), 3},
        {"5b", font({first_65, "; Last char: 300", mono, width_1, height_1}), 2},
        {"6a", font({first_65, last_65, "; Type monospaced", width_1, height_1}), 3},
        {"6b after two comments",
         comments + font({first_65, last_65, "; Type: mono", width_1, height_1}), 5},
        {"7c", font({first_65, last_65, mono, "; Max width: 128", height_1}), 4},
        {"8b", font({first_65, last_65, mono, width_1, "; Height: 0"}), 5},
        {"8c after two comments",
         comments + font({first_65, last_65, mono, width_1, "; Height: 101"}), 7},
        {"9 the last char line", font({"; First char: 66", last_65, mono, width_1, height_1}), 2},
        {"12 after empty lines", header_66 + "\n\n\n", 8},
        {"12 a last line without line end", header_66 + "65", 6},
        {"13 the last row", header_66 + "65\n#\n", 7},
        {"13 a last row without line end", header_66 + "65\n#\n66\n#", 9},
    };
    for (const place_case& c : cases) {
        SCOPED_TRACE(c.name);
        const compile_outcome out = compile_text(c.definition);
        EXPECT_EQ(out.size, 0u);
        ASSERT_FALSE(out.reports.empty());
        const collected_message& fault = out.reports.back();
        EXPECT_TRUE(fault.text.starts_with("Invalid font file format (")) << fault.text;
        EXPECT_EQ(fault.line, c.line) << fault.text;
        expect_places(out);
    }
}

// ---- End checks, files and the final write ---------------------------------------------------

TEST(CompileFontEnd, MissingCharactersAndEmptySections) {
    const std::string header = lines({first_65, "; Last char: 66", mono, width_1, height_1});
    constexpr std::string_view fault_12 =
        R"(Invalid font file format (12) - File: "{path}", no font chars supplied)";
    constexpr std::string_view fault_13 =
        R"(Invalid font file format (13) - File: "{path}", not all font chars supplied)";
    run_cases({
        {"only empty lines", header + "\n\n\n", {fault_12}, nullptr},
        {"one index line, then the end", header + "65\n", {fault_12}, nullptr},
        {"one glyph line without line end", header + "65", {fault_12}, nullptr},
        {"stops after a character below the last", header + "65\n#\n", {fault_13}, nullptr},
        {"last row has no line end", header + "65\n#\n66\n#", {fault_13}, nullptr},
        // (12) and (13) differ: a character introduced but no row drawn is no glyph at all; a
        // glyph with fewer rows than the height is an unfinished one.
        {"skip, then an index line and nothing more",
         header + "66\n",
         {R"(Skipping font characters - File: "{path}", line 6, char index 65 through 65)",
          fault_12},
         nullptr},
        {"one row of three, then the end",
         lines({first_65, "; Last char: 66", mono, width_1, "; Height: 3"}) + "65\n#\n",
         {fault_13},
         nullptr},
        {"both drawn",
         header + "65\n#\n66\n.\n\n",
         {},
         "01 41 42 01 08 00 0B 00 01 01 01 01 01 00"},
    });
}

TEST(CompileFontEnd, MissingDefinitionFileIsReported) {
    testing::scratch_dir dir;
    const std::string path = (dir.path() / "absent.txt").string();
    const compile_outcome out = compile_path(path);
    EXPECT_EQ(out.size, 0u);
    EXPECT_EQ(out.messages,
              std::vector<std::string>{"Error \"No such file or directory\" occurred executing "
                                       "fopen for " +
                                       path});
    EXPECT_TRUE(out.block.empty());
    // A file that cannot be opened is placed at its first line.
    ASSERT_EQ(out.reports.size(), 1u);
    EXPECT_EQ(out.reports[0].line, 1u);
    expect_places(out);
}

TEST(CompileFontEnd, UnreadableDefinitionFileIsReported) {
    // A folder in place of the file: POSIX opens it and the first read fails; Windows refuses
    // the open. Either way one system failure message, and nothing written.
    testing::scratch_dir dir;
    const std::string path = dir.path().string();
    const compile_outcome out = compile_path(path);
    EXPECT_EQ(out.size, 0u);
    const std::string read_failed = "Error \"Is a directory\" occurred executing fgets for " + path;
    const std::string open_failed =
        "Error \"Permission denied\" occurred executing fopen for " + path;
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_TRUE(out.messages[0] == read_failed || out.messages[0] == open_failed)
        << out.messages[0];
    EXPECT_TRUE(out.block.empty());
    EXPECT_EQ(out.reports[0].line, 1u);
    expect_places(out);
}

TEST(CompileFontEnd, EachCallStartsFromAZeroBlock) {
    // A full-range font first, then a font that skips its first code: the skipped entry must be 0
    // and not a leftover of the earlier call.
    testing::scratch_dir dir;
    const std::string full =
        dir.write("full.txt", lines({"; First char: 65", "; Last char: 66", mono, width_1, height_1,
                                     "65", "#", "66", "#"}));
    const std::string skipping = dir.write("skip.txt", lines({"; First char: 65", "; Last char: 66",
                                                              mono, width_1, height_1, "66", "#"}));
    font_block block;
    collecting_reporter messages;
    EXPECT_EQ(compile_font(full, block, messages), 14u);
    EXPECT_EQ(compile_font(skipping, block, messages), 11u);
    EXPECT_EQ(byte_vector(block.bytes, block.bytes + block.size),
              hex("01 41 42 01 00 00 08 00 01 01 01"));
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Skipping font characters - File: \"" + skipping +
                                       "\", line 6, char index 65 through 65"});
}

TEST(CompileFontEnd, PathWithBackslashOpensTheFileAndIsQuotedAsPassed) {
    // List entries name their files with "\"; the file opens wherever that separates folders,
    // and messages keep the spelling the caller gave.
    testing::scratch_dir dir;
    dir.write("font.txt", lines({first_65, last_65, mono, width_1, height_1}));
    const std::string path = dir.path().string() + "\\font.txt";
    const compile_outcome out = compile_path(path);
    EXPECT_EQ(out.size, 0u);
    EXPECT_EQ(out.messages,
              std::vector<std::string>{"Invalid font file format (2) - File: \"" + path + "\""});
    // The message quotes the path as given; its place is the file as opened.
    ASSERT_EQ(out.reports.size(), 1u);
    EXPECT_EQ(out.reports[0].file, platform::native_path(path));
}

TEST(CompileFontEnd, LongPathIsQuotedWhole) {
    // A path far longer than any line: the message carries it uncut.
    testing::scratch_dir dir;
    const std::string name(200, 'n');
    const std::string path = dir.write(name + ".txt", "");
    const compile_outcome out = compile_path(path);
    EXPECT_EQ(out.size, 0u);
    EXPECT_EQ(out.messages,
              std::vector<std::string>{"Invalid font file format (2) - File: \"" + path + "\""});
}

} // namespace
} // namespace glyphpak
