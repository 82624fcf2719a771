// The editor's picture of a definition file: read losslessly, written back byte for byte, and
// changed only where a drawing differs. Expected texts are written out by hand below.
#include "glyphpak/definition/document.h"
#include "glyphpak/log/collecting_reporter.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak::edit {
namespace {

// Reads definition texts into a document, compares what was read, and writes the document back
// with the same or an edited drawing. The path is parse_definition, then a copy of the document's
// values that a case may edit, then write_definition, which takes the untouched document next to
// the drawing. Refused files and unwritable drawings are judged by the single message left in a
// collecting_reporter. The cases are tables of bytes, most of them built by text_lines, which puts
// the line end after every line, the last one included; a text whose last line has no end is
// therefore spelled as a plain string.
std::string text_lines(std::initializer_list<std::string_view> texts, std::string_view end = "\n") {
    std::string out;
    for (const std::string_view text : texts) {
        out.append(text);
        out.append(end);
    }
    return out;
}

// The failure is recorded with EXPECT_TRUE, so the calling test goes on with whatever the document
// holds. The streamed message is evaluated only when the parse fails; after a successful parse the
// list may be empty.
definition_document parsed(const std::string& bytes) {
    definition_document document;
    collecting_reporter why;
    EXPECT_TRUE(parse_definition(bytes, document, why)) << why.messages.back().text;
    return document;
}

// Codes 65 and 66, 5 wide at most, 3 rows, an empty line after the header and between them.
const std::string two_letters =
    text_lines({"; Example font", "; First char: 65", "; Last char: 66", "; Type: monospaced",
                "; Max width: 5", "; Height: 3", "", "65", ".#.", "#.#", "###", "", "66", "##..",
                "#.##", "###."});

TEST(DefinitionDocument, ExposesTheHeaderValuesAndTheRows) {
    const definition_document document = parsed(two_letters);
    font_drawing expected;
    expected.first = 65;
    expected.last = 66;
    expected.proportional = false;
    expected.max_width = 5;
    expected.height = 3;
    expected.glyphs[65] = {".#.", "#.#", "###"};
    expected.glyphs[66] = {"##..", "#.##", "###."};
    // One comparison covers the five header values and the rows of both glyphs, so a glyph read in
    // excess fails here too.
    EXPECT_EQ(document.values, expected);
    // Six lines begin with ";": the five that carry values and the title line, which counts as
    // part of the header although nothing is read from it.
    EXPECT_EQ(document.header.size(), 6u);
    EXPECT_EQ(document.line_end, "\n");
    ASSERT_EQ(document.glyphs.size(), 2u);
    // The empty line before a code belongs to the bytes of the glyph that follows it, not to the
    // glyph before or to the header. That is why a removed glyph takes its empty line with it.
    EXPECT_EQ(document.glyphs[0].bytes, "\n65\n.#.\n#.#\n###\n");
    EXPECT_EQ(document.glyphs[1].bytes, "\n66\n##..\n#.##\n###.\n");
}

// As for the compiler, a last line without a line end where a character may begin is not read;
// a last row without one is read (the editor shows it) and marked, as the compiler skips it.
TEST(DefinitionDocument, LeavesAnUnendedLastLineUnreadAndMarksAnUnendedLastRow) {
    // Five lines, codes 1 to 3 and one row for each glyph, so the text after a code line is
    // complete after a single row.
    const std::string header_3x1 =
        text_lines({"; First char: 1", "; Last char: 3", "; Type: proportional", "; Max width: 4",
                    "; Height: 1"});
    // After the glyph of code 1 come an empty line and a "3" that nothing ends. Neither forms a
    // glyph, so both go to the tail as "\n3"; without the tail these bytes would be lost on
    // writing.
    const definition_document unread = parsed(header_3x1 + "1\n#\n\n3");
    EXPECT_EQ(unread.values.glyphs.size(), 1u);
    EXPECT_EQ(unread.tail, "\n3");
    EXPECT_FALSE(unread.last_row_unread);

    // Here the missing line end is one line later: "3" is a complete code line and ".#" its only
    // row, so the glyph is present and the flag is what tells the editor about the difference.
    const definition_document unended = parsed(header_3x1 + "1\n#\n3\n.#");
    ASSERT_EQ(unended.values.glyphs.count(3), 1u);
    EXPECT_EQ(unended.values.glyphs.at(3), std::vector<std::string>{".#"});
    EXPECT_TRUE(unended.last_row_unread);
    // The same bytes with the final line end added: the flag depends on that one byte alone.
    EXPECT_FALSE(parsed(header_3x1 + "1\n#\n3\n.#\n").last_row_unread);
}

// The width line shows why the last colon counts: after its first colon stands "127): 9", after
// its last " 9". The type line has no blank after the colon, and the height line has several
// before the 3 and words after it; none of this may change the value read.
TEST(DefinitionDocument, ReadsTheTextAfterEachValueLinesLastColon) {
    const definition_document document = parsed(text_lines(
        {"; First char: 48", "; Last char: 50", "; Type:proportional", "; Width (pixels, 1:127): 9",
         "; Height:   3  trailing words", "48", ".#.", "#.#", ".#."}));
    EXPECT_EQ(document.values.first, 48u);
    EXPECT_EQ(document.values.last, 50u);
    EXPECT_TRUE(document.values.proportional);
    EXPECT_EQ(document.values.max_width, 9u);
    EXPECT_EQ(document.values.height, 3u);
}

// Files whose unchanged drawing must come back byte for byte.
struct round_trip_case {
    const char* name;
    std::string bytes;
};

// CTest names the case by this, not by its bytes.
void PrintTo(const round_trip_case& c, std::ostream* out) {
    *out << c.name;
}

// The fixture holds no state; it only ties the case type to the tests, and each case parses its
// own document.
class RoundTrip : public ::testing::TestWithParam<round_trip_case> {};

TEST_P(RoundTrip, UnchangedDrawingGivesTheSameBytes) {
    const definition_document document = parsed(GetParam().bytes);
    // The drawing passed in is the document's own, so nothing differs and every byte has to come
    // from what the document kept: comments, gaps, mixed line ends and the unread tail. A writer
    // that composed the text anew from the values would fail on the words after a code or on a
    // last row without a line end.
    EXPECT_EQ(write_definition(document, document.values), GetParam().bytes);
}

const std::string header_3x1 = text_lines(
    {"; First char: 1", "; Last char: 3", "; Type: proportional", "; Max width: 4", "; Height: 1"});

// The cases cover line ends (LF, CR LF, both in one file), the least and the greatest header
// length (5 and 8 lines), words and blanks around a code, and files that stop early. Byte 0x1A is
// tried between glyphs and inside a row, because what follows it is not read as definition text
// but still has to be written back.
INSTANTIATE_TEST_SUITE_P(
    Files, RoundTrip,
    ::testing::Values(
        round_trip_case{"two_letters", two_letters},
        round_trip_case{"crlf",
                        text_lines({"; First char: 65", "; Last char: 66", "; Type: monospaced",
                                    "; Max width: 5", "; Height: 3", "65", ".#.", "#.#", "###", "",
                                    "", "66", "##..", "#.##", "###.", ""},
                                   "\r\n")},
        round_trip_case{"eight_header_lines_and_no_empty_lines",
                        text_lines({";", "; a", "; b", "; First char: 1", "; Last char: 2",
                                    "; Type: monospaced", "; Max width: 1", "; Height: 1", "1", "#",
                                    "2", "."})},
        round_trip_case{"index_lines_with_words_and_blanks",
                        header_3x1 + text_lines({"  1 the first", "#", "3\tthird", "##."})},
        round_trip_case{"ctrl_z_and_what_follows",
                        header_3x1 + text_lines({"1", "#", "", ""}) + "\x1a; not read\n5\n#"},
        round_trip_case{"ctrl_z_inside_a_row", header_3x1 + "1\n#.#\x1a###\n"},
        round_trip_case{"last_row_without_line_end", header_3x1 + "1\n#\n3\n.#"},
        round_trip_case{"unread_last_line_after_a_glyph", header_3x1 + "1\n#\n\n3"},
        round_trip_case{"header_only_without_line_end",
                        "; First char: 1\n; Last char: 3\n; Type: proportional\n; Max width: 4\n; "
                        "Height: 1"},
        round_trip_case{"mixed_line_ends", "; First char: 1\r\n; Last char: 3\n; Type: "
                                           "monospaced\r\n; Max width: 4\n; Height: 1\n1\r\n#\n"}),
    [](const ::testing::TestParamInfo<round_trip_case>& param_info) {
        // GoogleTest builds the test's name from this, so a case name may hold only letters,
        // digits and underscores and must be unique within its table.
        return param_info.param.name;
    });

// Binary mode keeps CR LF pairs and a 0x1A byte as they are; text mode on Windows would alter the
// first and stop at the second. A file that cannot be opened gives an empty string, which then
// fails in the parse.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DefinitionDocument, BundledExamplesComeBackByteForByte) {
    const std::filesystem::path folder =
        std::filesystem::path(GLYPHPAK_SOURCE_DIR) / "examples" / "fonts";
    // The source folder is compiled in as a path, so a test binary run elsewhere may not find it;
    // that skips the test instead of failing it.
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << folder << " is not reachable from this build";
    }
    std::size_t files = 0;
    bool any_crlf = false;
    // The iterator's order is unspecified, so nothing below relies on it. Each entry is taken for
    // a definition: another kind of file put in this folder would fail here.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string bytes = read_file(entry.path());
        // Set before the parse so that a failure reported inside parsed() names the file as well.
        SCOPED_TRACE(entry.path().string());
        const definition_document document = parsed(bytes);
        // Text kept whole as an unread tail would also come back byte for byte, so the round trip
        // proves something only if glyphs were read.
        EXPECT_FALSE(document.values.glyphs.empty());
        EXPECT_EQ(write_definition(document, document.values), bytes);
        any_crlf = any_crlf || document.line_end == "\r\n";
        ++files;
    }
    // Guards against a loop that saw too few files and passed for that reason. The number has to
    // change together with the folder's contents.
    EXPECT_EQ(files, 4u);
    EXPECT_TRUE(any_crlf) << "bigdigits.txt is saved with CR LF line ends";
}

// One edit of a drawing and the whole file it must give.
struct edit_case {
    const char* name;
    std::string before;
    // A plain function pointer, so the lambdas in the table cannot capture anything; an edit works
    // only on the drawing it is given.
    void (*edit)(font_drawing&);
    std::string after;
};

// CTest names the case by this, not by its bytes.
void PrintTo(const edit_case& c, std::ostream* out) {
    *out << c.name;
}

class Edits : public ::testing::TestWithParam<edit_case> {};

// The expected text is the whole file, so a changed byte outside the edited lines fails as surely
// as a wrong edit. Reading that text again guards against a writer and a hand-written expectation
// that agree on a text which means another drawing.
TEST_P(Edits, ChangeOnlyTheLinesOfWhatWasDrawn) {
    const definition_document document = parsed(GetParam().before);
    // A copy, because write_definition needs the document as it was read to tell which glyphs and
    // values differ.
    font_drawing drawing = document.values;
    GetParam().edit(drawing);
    EXPECT_EQ(write_definition(document, drawing), GetParam().after);
    // What was written reads back as the drawing.
    EXPECT_EQ(parsed(GetParam().after).values, drawing);
}

// No empty line stands between the header and code 65, but one stands before code 66. The
// insertion case needs this difference to show where the gap of a new glyph comes from.
const std::string two_letters_crlf =
    text_lines({"; First char: 65", "; Last char: 66", "; Type: monospaced", "; Max width: 5",
                "; Height: 3", "65", ".#.", "#.#", "###", "", "66", "##..", "#.##", "###."},
               "\r\n");

// A new glyph takes the file's line end and the empty lines found between its glyphs. If the last
// line has no line end, one is added before the new glyph: "1\n#" followed by code 3 becomes
// "1\n#\n3\n.\n". In the 0x1A case the literal is split after "\x1a", since the "3" that follows
// would otherwise be read as another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Drawings, Edits,
    ::testing::Values(
        edit_case{"one_pixel_painted", two_letters,
                  [](font_drawing& d) { d.glyphs[65][0] = "##."; },
                  text_lines({"; Example font", "; First char: 65", "; Last char: 66",
                              "; Type: monospaced", "; Max width: 5", "; Height: 3", "", "65",
                              "##.", "#.#", "###", "", "66", "##..", "#.##", "###."})},
        edit_case{"crlf_rows_stay_crlf", two_letters_crlf,
                  [](font_drawing& d) { d.glyphs[66][2] = "...."; },
                  text_lines({"; First char: 65", "; Last char: 66", "; Type: monospaced",
                              "; Max width: 5", "; Height: 3", "65", ".#.", "#.#", "###", "", "66",
                              "##..", "#.##", "...."},
                             "\r\n")},
        edit_case{"glyph_added_in_code_order_with_the_files_gap", two_letters,
                  [](font_drawing& d) {
                      // The range is raised with the glyph, so two places change: the line of the
                      // last code and the end of the file, where code 67 follows one empty line
                      // like code 66 does.
                      d.last = 67;
                      d.glyphs[67] = {"#", "#", "#"};
                  },
                  text_lines({"; Example font",
                              "; First char: 65",
                              "; Last char: 67",
                              "; Type: monospaced",
                              "; Max width: 5",
                              "; Height: 3",
                              "",
                              "65",
                              ".#.",
                              "#.#",
                              "###",
                              "",
                              "66",
                              "##..",
                              "#.##",
                              "###.",
                              "",
                              "67",
                              "#",
                              "#",
                              "#"})},
        edit_case{"crlf_glyph_inserted_before_the_first", two_letters_crlf,
                  [](font_drawing& d) {
                      // Code 64 sorts before 65 and so lands right after the header, with the
                      // one-line gap seen before code 66. Code 65 keeps its own bytes and still
                      // has no empty line before it.
                      d.first = 64;
                      d.glyphs[64] = {".", "#", "."};
                  },
                  text_lines({"; First char: 64", "; Last char: 66", "; Type: monospaced",
                              "; Max width: 5", "; Height: 3", "", "64", ".", "#", ".", "65", ".#.",
                              "#.#", "###", "", "66", "##..", "#.##", "###."},
                             "\r\n")},
        edit_case{"glyph_removed_with_its_empty_lines", two_letters,
                  [](font_drawing& d) { d.glyphs.erase(66); },
                  text_lines({"; Example font", "; First char: 65", "; Last char: 66",
                              "; Type: monospaced", "; Max width: 5", "; Height: 3", "", "65",
                              ".#.", "#.#", "###"})},
        edit_case{"values_written_after_the_last_colon",
                  text_lines({"; First char: 48", "; Last char: 50", "; Type: proportional",
                              "; Width (pixels, 1:127): 9", "; Height: 1", "48", "#"}),
                  [](font_drawing& d) {
                      // The width line contains an earlier colon, in "1:127". Only the 9 after the
                      // last colon becomes 10; the words before it stay.
                      d.max_width = 10;
                      d.proportional = false;
                  },
                  text_lines({"; First char: 48", "; Last char: 50", "; Type: monospaced",
                              "; Width (pixels, 1:127): 10", "; Height: 1", "48", "#"})},
        edit_case{"ctrl_z_tail_kept_after_a_changed_glyph",
                  header_3x1 + "1\n#\n\n\x1a"
                               "3\n#\n",
                  [](font_drawing& d) { d.glyphs[1] = {"##"}; },
                  header_3x1 + "1\n##\n\n\x1a"
                               "3\n#\n"},
        edit_case{"glyph_after_a_last_row_without_line_end", header_3x1 + "1\n#",
                  [](font_drawing& d) { d.glyphs[3] = {"."}; }, header_3x1 + "1\n#\n3\n.\n"},
        edit_case{"glyph_added_to_a_header_without_line_end",
                  "; First char: 1\n; Last char: 3\n; Type: proportional\n; Max width: 4\n; "
                  "Height: 1",
                  [](font_drawing& d) { d.glyphs[3] = {"#"}; }, header_3x1 + "3\n#\n"},
        edit_case{"height_raised_with_every_glyph", header_3x1 + "1\n#\n\n3\n.#\n",
                  [](font_drawing& d) {
                      // Height and rows have to change together: a glyph with one row under a
                      // height of 2 would not read back. Each added row is as wide as the glyph's
                      // first, 1 pixel for code 1 and 2 for code 3.
                      d.height = 2;
                      d.glyphs[1].push_back(".");
                      d.glyphs[3].push_back("##");
                  },
                  text_lines({"; First char: 1", "; Last char: 3", "; Type: proportional",
                              "; Max width: 4", "; Height: 2", "1", "#", ".", "", "3", ".#",
                              "##"})}),
    [](const ::testing::TestParamInfo<edit_case>& param_info) { return param_info.param.name; });

// Files the editor cannot take apart, with the line and the sentence.
struct refusal_case {
    const char* name;
    std::string bytes;
    // Counted from 1; 0 stands for a complaint about the file as a whole, as with a header of too
    // few lines.
    std::size_t line;
    // Compared word for word, including the line number that some sentences repeat in their text.
    std::string sentence;
};

// CTest names the case by this, not by its bytes.
void PrintTo(const refusal_case& c, std::ostream* out) {
    *out << c.name;
}

class Refusals : public ::testing::TestWithParam<refusal_case> {};

TEST_P(Refusals, NameTheLineAndTheReason) {
    definition_document document;
    collecting_reporter why;
    ASSERT_FALSE(parse_definition(GetParam().bytes, document, why));
    // An assertion, because the checks below index the first message. Exactly one is wanted:
    // reading stops at the first fault and does not list what follows from it.
    ASSERT_EQ(why.messages.size(), 1u);
    EXPECT_EQ(why.messages[0].severity, message_severity::error);
    EXPECT_EQ(why.messages[0].line, GetParam().line);
    EXPECT_EQ(why.messages[0].text, GetParam().sentence);
    EXPECT_TRUE(why.messages[0].id.has_value()) << "a sentence not from the message list";
}

// The length cases sit one past the limit of 499: 500 pixels, "; " with 498 letters, and "1" with
// 499 blanks. The NUL case passes its length of 6, as a string built from the bare literal would
// end at the NUL. A file that ends inside a glyph is reported at the code's line, 6, not at the
// end of the file.
INSTANTIATE_TEST_SUITE_P(
    Files, Refusals,
    ::testing::Values(
        refusal_case{"four_header_lines",
                     text_lines({"; First char: 1", "; Last char: 3", "; Type: monospaced",
                                 "; Height: 1", "1", "#"}),
                     0, "the file starts with 4 lines beginning with \";\"; a header has 5 to 8"},
        refusal_case{"kind_word_wrong",
                     text_lines({"; First char: 1", "; Last char: 3", "; Type: Proportional",
                                 "; Max width: 4", "; Height: 1"}),
                     3, "the type cannot be read after the line's last \":\""},
        refusal_case{"height_zero",
                     text_lines({"; First char: 1", "; Last char: 3", "; Type: monospaced",
                                 "; Max width: 4", "; Height: 0"}),
                     5, "the height cannot be read after the line's last \":\""},
        refusal_case{"comment_in_the_glyph_section", header_3x1 + "1\n#\n; note\n", 8,
                     "a line that is neither empty nor a character code stands where a "
                     "character may begin (line 8)"},
        refusal_case{"codes_out_of_order", header_3x1 + "3\n#\n2\n#\n", 8,
                     "code 2 is out of order or outside 0 to 255 (line 8)"},
        refusal_case{"code_above_255", header_3x1 + "256\n#\n", 6,
                     "code 256 is out of order or outside 0 to 255 (line 6)"},
        refusal_case{"rows_of_unequal_length",
                     text_lines({"; First char: 1", "; Last char: 3", "; Type: monospaced",
                                 "; Max width: 4", "; Height: 2", "1", "#", "##"}),
                     8, "the rows of code 1 differ in length (line 8)"},
        // The compiler would read it as two lines.
        refusal_case{"row_longer_than_a_definition_line",
                     header_3x1 + "1\n" + std::string(500, '#') + "\n", 7,
                     "a row of code 1 is longer than 499 pixels (line 7)"},
        // The compiler's line ends at a NUL byte, and a longer line reaches it in pieces.
        refusal_case{"nul_byte_in_a_comment", std::string("; a\0b\n", 6) + header_3x1 + "1\n#\n", 1,
                     "a line holds a NUL byte (line 1)"},
        refusal_case{"header_line_longer_than_a_definition_line",
                     "; " + std::string(498, 'x') + "\n" + header_3x1 + "1\n#\n", 1,
                     "a line is longer than 499 characters (line 1)"},
        refusal_case{"code_line_longer_than_a_definition_line",
                     header_3x1 + "1" + std::string(499, ' ') + "\n#\n", 6,
                     "a line is longer than 499 characters (line 6)"},
        refusal_case{"bad_pixel", header_3x1 + "1\n#x\n", 7,
                     "a row of code 1 holds something other than \".\" and \"#\" (line 7)"},
        refusal_case{"file_ends_inside_a_glyph",
                     text_lines({"; First char: 1", "; Last char: 3", "; Type: monospaced",
                                 "; Max width: 4", "; Height: 2", "1", "#"}),
                     6, "the file ends before the 2 rows of code 1"}),
    [](const ::testing::TestParamInfo<refusal_case>& param_info) { return param_info.param.name; });

// Drawings the page must never send, and work that merely does not compile.
struct fault_case {
    const char* name;
    void (*edit)(font_drawing&);
    // Empty when the drawing must be accepted; the test derives the expected result from this.
    std::string fault;
};

// CTest names the case by this, not by its bytes.
void PrintTo(const fault_case& c, std::ostream* out) {
    *out << c.name;
}

class DrawingFaults : public ::testing::TestWithParam<fault_case> {};

TEST_P(DrawingFaults, AreNamedInOneSentence) {
    // Each case starts from a fresh, valid drawing with codes 65 and 66 and height 3, so the edit
    // is the only source of a fault.
    font_drawing drawing = parsed(two_letters).values;
    GetParam().edit(drawing);
    collecting_reporter why;
    const bool writable = drawing_writable(drawing, why);
    EXPECT_EQ(writable, GetParam().fault.empty());
    if (GetParam().fault.empty()) {
        EXPECT_TRUE(why.messages.empty());
    } else {
        // One fault gives one message even if it breaks more than one rule: with height 0 the
        // three rows of each glyph no longer match either, yet only the height is named.
        ASSERT_EQ(why.messages.size(), 1u);
        EXPECT_EQ(why.messages[0].text, GetParam().fault);
        EXPECT_EQ(why.messages[0].severity, message_severity::error);
        EXPECT_TRUE(why.messages[0].id.has_value());
    }
}

// The accepted cases draw the line between a drawing that cannot be written as a definition and
// one that can be saved as unfinished work. The refused ones change one thing each, so the
// sentence shows which check spoke.
INSTANTIATE_TEST_SUITE_P(
    Drawings, DrawingFaults,
    ::testing::Values(
        fault_case{"unchanged", [](font_drawing&) {}, ""},
        fault_case{"wider_than_the_maximum_still_saves",
                   [](font_drawing& d) {
                       // Six pixels against a maximum width of 5: writable, since the rows are
                       // equal in length and hold only pixels.
                       d.glyphs[65] = {"######", "......", "######"};
                   },
                   ""},
        fault_case{"code_outside_the_range_still_saves",
                   [](font_drawing& d) {
                       // 70 lies outside the font's range of 65 to 66 but within 0 to 255, and
                       // only the latter limit decides here.
                       d.glyphs[70] = {"#", "#", "#"};
                   },
                   ""},
        fault_case{"code_above_255",
                   [](font_drawing& d) {
                       // 256 is the first code past the limit, and its three rows fit the height,
                       // so nothing but the code can be at fault.
                       d.glyphs[256] = {"#", "#", "#"};
                   },
                   "Code 256 lies outside 0 to 255."},
        fault_case{"first_above_255", [](font_drawing& d) { d.first = 300; },
                   "The first and last code must lie from 0 to 255."},
        fault_case{"height_zero", [](font_drawing& d) { d.height = 0; },
                   "The maximum width and the height must lie from 1 to 255."},
        fault_case{"row_missing", [](font_drawing& d) { d.glyphs[66].pop_back(); },
                   "Code 66 has 2 rows; the height is 3."},
        fault_case{"rows_of_unequal_length", [](font_drawing& d) { d.glyphs[66][1] = "#"; },
                   "Code 66 has rows of unequal length."},
        fault_case{"other_characters", [](font_drawing& d) { d.glyphs[65][1] = "#o#"; },
                   "Code 65 has a row that is empty or holds characters other than \".\" and "
                   "\"#\"."},
        fault_case{"empty_rows",
                   [](font_drawing& d) {
                       // Three rows of equal length 0 pass both the count and the equal-length
                       // rule, which leaves emptiness as the only ground for refusal.
                       d.glyphs[65] = {"", "", ""};
                   },
                   "Code 65 has a row that is empty or holds characters other than \".\" and "
                   "\"#\"."}),
    [](const ::testing::TestParamInfo<fault_case>& param_info) { return param_info.param.name; });

} // namespace
} // namespace glyphpak::edit
