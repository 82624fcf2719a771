// The font list loop: line kinds, directory prefixes, entries, and the ways the loop stops.
#include "glyphpak/io/memory_package_stream.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/list/font_list.h"
#include "glyphpak/list/list_format.h"
#include "glyphpak/list/list_walker.h"
#include "glyphpak/log/collecting_reporter.h"
#include "glyphpak/package/package_writer.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/text/line_reader.h"
#include "support/test_support.h"
#include "support/worked_examples.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak {
namespace {

using namespace std::string_literals;

// ---------------------------------------------------------------------------------------------
// directory_prefix

struct prefix_case {
    const char* name;
    // Passed with whatever line end the case gives it: a line feed, CR LF or none. The prefix has
    // to come out without it each time.
    std::string_view line;
    std::string_view prefix;
};

// GoogleTest finds this overload by its name and argument type and uses it to print the parameter.
// Without it a failing case would show the struct as raw bytes.
void PrintTo(const prefix_case& c, std::ostream* out) {
    *out << c.name;
}

class DirectoryPrefix : public ::testing::TestWithParam<prefix_case> {};

// Each row expects the text after the first colon, trimmed at both ends, plus one backslash.
// Nothing checks for an empty value or for a separator already there, so "FONTS: " alone gives a
// single backslash.
TEST_P(DirectoryPrefix, TrimsTheValueAndAppendsTheSeparator) {
    const prefix_case& c = GetParam();
    // The quotes make leading and trailing white space in the line visible when a case fails.
    EXPECT_EQ(directory_prefix(c.line), c.prefix) << '"' << c.line << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Table, DirectoryPrefix,
    ::testing::Values(
        prefix_case{"DriveAndFolders", "FONTS: D:\\work\\fonts\n", "D:\\work\\fonts\\"},
        prefix_case{"ValueTrimmed", "FONTS:   D:\\f  \n", "D:\\f\\"},
        // The separator is appended even after one.
        prefix_case{"SeparatorAppendedAfterOne", "FONTS: D:\\f\\\n", "D:\\f\\\\"},
        prefix_case{"EmptyValue", "FONTS: \n", "\\"}, prefix_case{"NoLineEnd", "FONTS: ", "\\"},
        prefix_case{"EveryWhiteSpaceTrimmed", "FONTS: \t\v\f .\\fonts \t\r\n", ".\\fonts\\"},
        prefix_case{"RelativeFolders", "FONTS: ..\\shared\\fonts", "..\\shared\\fonts\\"},
        // Inner white space stays; only the first colon starts the value.
        prefix_case{"InnerWhiteSpaceStays", "FONTS: my fonts\n", "my fonts\\"},
        prefix_case{"OnlyTheFirstColonStartsTheValue", "FONTS: a:b:\n", "a:b:\\"}),
    [](const auto& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------------------------
// process_font_list

// The worked examples: two capitals (an 18-byte block) and codes 48 to 50 with 49 left out (a
// 23-byte block, and a skip warning on line 10).
const std::string even_font = testing::fixture_text(testing::two_letters_file);
const std::string odd_font = testing::fixture_text(testing::odd_digits_file);

// Header values out of order: the kind line has no word after its colon.
constexpr std::string_view bad_font = "; First char: 65\n"
                                      "; Last char: 65\n"
                                      "; Type:\n"
                                      "; Max width: 1\n"
                                      "; Height: 1\n"
                                      "65\n#\n";

// Replaces from left to right. The search resumes behind the inserted text, so a `to` that
// contains `from` is not expanded again. `from` must not be empty: an empty string is found at
// every position and the loop would not end.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A package stream that takes `capacity` bytes and then fails like a full disk.
class limited_package_stream final : public package_stream {
  public:
    // The capacity covers everything written to the stream, the package's leading placeholders
    // included, so a test has to add those to the room it wants for blocks.
    explicit limited_package_stream(std::size_t capacity) : capacity_(capacity) {}
    std::size_t write(const void* data, std::size_t size) override {
        // The bytes held do not exceed the capacity, since a write passes on at most the room
        // left; that keeps this unsigned subtraction from wrapping. With 20 bytes of room, a write
        // of 23 stores 20, returns 20 and sets the error.
        const std::size_t room = capacity_ - bytes_.bytes.size();
        const std::size_t count = size < room ? size : room;
        bytes_.write(data, count);
        // A write that fills the stream exactly still succeeds; the error comes with the next
        // byte. What did fit stays stored, as with a short fwrite.
        if (count < size) {
            failed_ = true;
        }
        return count;
    }
    bool has_error() const override { return failed_; }
    // Clears only the flag. The capacity stays used up, so the next write beyond it fails again.
    void clear_error() override { failed_ = false; }
    bool get_position(stream_position& position) override { return bytes_.get_position(position); }
    bool set_position(const stream_position& position) override {
        return bytes_.set_position(position);
    }
    // Nothing is buffered here, so a flush only repeats whether an earlier write fell short.
    bool flush() override { return !failed_; }
    // Room is worked out from the size held at each write, so bytes removed by a cut can be
    // written again.
    bool cut(std::uint64_t size) override { return bytes_.cut(size); }
    // Tied to the flag, so the number goes back to 0 once the error is cleared. The full-disk test
    // expects the system's text for this same number in its message.
    int error_number() const override { return failed_ ? ENOSPC : 0; }
    const std::vector<unsigned char>& bytes() const { return bytes_.bytes; }

  private:
    std::size_t capacity_;
    memory_package_stream bytes_;
    bool failed_ = false;
};

// A list source that delivers its bytes and then fails to read.
class failing_source final : public byte_source {
  public:
    // Keeps a view, not a copy: the text must outlive the source. The tests here pass string
    // literals.
    explicit failing_source(std::string_view data) : data_(data) {}
    std::size_t read(char* buffer, std::size_t size, int& error_number) override {
        // Empty data fails on the very first read, which is how the case "AtTheStart" gets an
        // error before any line exists.
        if (delivered_ || data_.empty()) {
            error_number = EIO;
            return 0;
        }
        delivered_ = true;
        error_number = 0;
        // Everything is handed over in one read. Data longer than the first request would lose its
        // tail, because the next call already fails; keep the test lists short.
        const std::size_t count = data_.size() < size ? data_.size() : size;
        std::memcpy(buffer, data_.data(), count);
        return count;
    }

  private:
    std::string_view data_;
    bool delivered_ = false;
};

// What is left of one run for the checks. `messages` holds the bare texts and `reports` the same
// messages with severity, file and line. The writer is kept so that its slots and counters can be
// read after the list has ended.
struct list_run {
    list_outcome outcome = list_outcome::completed;
    std::vector<std::string> messages;
    std::vector<collected_message> reports;
    package_writer writer;
};

// These two names only appear in messages: the list is read from a byte source and the package
// goes to a stream object, so neither path needs to exist on disk.
constexpr char list_path[] = "fonts.lst";
constexpr char package_path[] = "fonts.pak";

// Runs a whole list as the real loop would, from the package's placeholders to the last line read.
// It returns void because ASSERT_TRUE needs that; if the assertion fails, only this function is
// left, and the caller goes on with an `out` still at its defaults.
void run_list(byte_source& source, package_stream& stream, list_run& out) {
    collecting_reporter captured;
    // Must come before the list: this puts the placeholders in the stream, and the offsets the
    // tests expect for font blocks start behind the slot table.
    ASSERT_TRUE(begin_package(out.writer, stream, package_path, captured));
    // The limit cuts longer lines into pieces, and the loop treats each piece as a line with its
    // own number.
    line_reader list(source, list_line_limit);
    const package_file no_package_file; // the stream is in memory: no definition can be it
    out.outcome = process_font_list(list, list_path, out.writer, no_package_file, captured);
    out.messages = captured.texts();
    out.reports = captured.messages;
}

// Fonts on disk for the entries: dir/a.txt (even), dir/odd.txt, dir/bad.txt, and one font in
// each of dir/one and dir/two.
class FontList : public ::testing::Test {
  protected:
    // one/a.txt and two/a.txt share a name but hold different fonts. Only the second gives a skip
    // warning, and their blocks differ in size, so messages and offsets show which directory was
    // used.
    void SetUp() override {
        std::filesystem::create_directory(scratch.path() / "one");
        std::filesystem::create_directory(scratch.path() / "two");
        scratch.write("a.txt", even_font);
        scratch.write("odd.txt", odd_font);
        scratch.write("bad.txt", bad_font);
        scratch.write("one/a.txt", even_font);
        scratch.write("two/a.txt", odd_font);
        dir = scratch.path().string();
    }

    // The directory is known only once the fixture exists, while the case table is built before
    // any test runs. Lists and expected messages therefore both carry the placeholder and both go
    // through here.
    std::string with_dir(std::string_view text) const {
        return replace_all(std::string(text), "{dir}", dir);
    }

    // GoogleTest builds a new fixture for each test, so every case starts with its own directory
    // and fresh fonts.
    testing::scratch_dir scratch;
    std::string dir;
};

struct list_case {
    const char* name;
    std::string list; // "{dir}" stands for the fonts' directory
    // The complete output in order. A message too many fails the case just as a missing one does.
    std::vector<std::string> messages;
    list_outcome outcome;
    // Offsets count from behind the package header, so the first block is at 512. An index not
    // named here must have an empty slot.
    std::map<std::uint32_t, std::uint32_t> slots; // index -> offset
};

void PrintTo(const list_case& c, std::ostream* out) {
    *out << c.name;
}

constexpr auto ok = list_outcome::completed;
constexpr auto failed = list_outcome::font_failed;

// The longest piece the reader hands out in one go. It must stay above the table: both are
// initialized at run time, in the order they are defined, and the table's strings are built from
// it.
const std::string x259(259, 'x');

// Each row is one complete list with everything it causes. Invalid lines are reported and passed
// over, so their outcome stays `ok`; a failing font ends the list. An entry such as "0 never.txt"
// behind the failing one acts as a tripwire: were it read, it would add an "Invalid line" message.
const list_case list_cases[] = {
    {"IndexZero", "0 a.txt\n", {"Invalid line (1): \"0 a.txt\n\""}, ok, {}},
    {"Index129", "129 a.txt\n", {"Invalid line (1): \"129 a.txt\n\""}, ok, {}},
    // -1 scans as 4294967295.
    {"IndexMinusOne", "-1 a.txt\n", {"Invalid line (1): \"-1 a.txt\n\""}, ok, {}},
    {"NoName", "7\n", {"Invalid line (1): \"7\n\""}, ok, {}},
    {"NoIndex", "a.txt\n", {"Invalid line (1): \"a.txt\n\""}, ok, {}},
    {"SmallLetterDirectoryLine", "fonts: x\n", {"Invalid line (1): \"fonts: x\n\""}, ok, {}},
    {"NoSpaceAfterColon", "FONTS:x\n", {"Invalid line (1): \"FONTS:x\n\""}, ok, {}},
    {"EmptyLine", "\n", {"Invalid line (1): \"\n\""}, ok, {}},
    {"CommentsAndDirectoriesAreCounted",
     "; a comment\nFONTS: x\n;\n\n",
     {"Invalid line (4): \"\n\""},
     ok,
     {}},
    {"CarriageReturnLineFeed", "0 a.txt\r\n", {"Invalid line (1): \"0 a.txt\n\""}, ok, {}},
    {"LoneCarriageReturnStays", "0 a.txt\r", {"Invalid line (1): \"0 a.txt\r\""}, ok, {}},
    {"NulEndsTheText", "ab\0cd\n"s, {"Invalid line (1): \"ab\""}, ok, {}},
    {"LastLineWithoutLineEnd",
     "\n0 a.txt",
     {"Invalid line (1): \"\n\"", "Invalid line (2): \"0 a.txt\""},
     ok,
     {}},
    {"CtrlZEndsTheList",
     "0 a.txt\n\x1A"
     "129 b.txt\n",
     {"Invalid line (1): \"0 a.txt\n\""},
     ok,
     {}},
    {"NoWhiteSpaceBetweenIndexAndName",
     "FONTS: {dir}\n7a.txt\n",
     {"Processing font file: \"{dir}\\a.txt\"  index: 7"},
     ok,
     {{7, 512}}},
    {"TrailingWordsIgnored",
     "FONTS: {dir}\n  7   a.txt   trailing words\n",
     {"Processing font file: \"{dir}\\a.txt\"  index: 7"},
     ok,
     {{7, 512}}},
    {"ValueTrimmed",
     "FONTS:   {dir}  \n128 a.txt\n",
     {"Processing font file: \"{dir}\\a.txt\"  index: 128"},
     ok,
     {{128, 512}}},
    {"SeparatorDoubled",
     "FONTS: {dir}\\\n1 a.txt\n",
     {"Processing font file: \"{dir}\\\\a.txt\"  index: 1"},
     ok,
     {{1, 512}}},
    {"SecondDirectoryLineWins",
     "FONTS: {dir}\\one\n1 a.txt\nFONTS: {dir}\\two\n2 a.txt\n",
     {"Processing font file: \"{dir}\\one\\a.txt\"  index: 1",
      "Processing font file: \"{dir}\\two\\a.txt\"  index: 2",
      "Skipping font characters - File: \"{dir}\\two\\a.txt\", line 10, char index 49 through 49"},
     ok,
     {{1, 512}, {2, 530}}},
    // 18 bytes, then 23 and a fill byte: the third block starts at 512 + 18 + 24.
    {"AnyIndexOrder",
     "FONTS: {dir}\n9 a.txt\n5 odd.txt\n1 a.txt\n",
     {"Processing font file: \"{dir}\\a.txt\"  index: 9",
      "Processing font file: \"{dir}\\odd.txt\"  index: 5",
      "Skipping font characters - File: \"{dir}\\odd.txt\", line 10, char index 49 through 49",
      "Processing font file: \"{dir}\\a.txt\"  index: 1"},
     ok,
     {{9, 512}, {5, 530}, {1, 554}}},
    {"FailingFontStopsTheList",
     "FONTS: {dir}\n1 a.txt\n2 bad.txt\n0 never.txt\n3 a.txt\n",
     {"Processing font file: \"{dir}\\a.txt\"  index: 1",
      "Processing font file: \"{dir}\\bad.txt\"  index: 2",
      "Invalid font file format (6b) - File: \"{dir}\\bad.txt\", font type invalid: "},
     failed,
     {{1, 512}}},
    {"MissingFile",
     "FONTS: {dir}\n4 nothere.txt\n",
     {"Processing font file: \"{dir}\\nothere.txt\"  index: 4",
      "Error \"No such file or directory\" occurred executing fopen for {dir}\\nothere.txt"},
     failed,
     {}},
    // 299 characters and a line end: 259 characters, then the last 41.
    {"OverLongLineArrivesInPiecesWithTheirOwnNumbers",
     std::string(299, 'x') + "\n\n",
     {"Invalid line (1): \"" + x259 + "\"", "Invalid line (2): \"" + std::string(40, 'x') + "\n\"",
      "Invalid line (3): \"\n\""},
     ok,
     {}},
    {"SecondPieceOfALongLineCanBeAnEntry",
     "FONTS: {dir}\n" + x259 + "3 a.txt" + std::string(33, ' ') + "\n\n",
     {"Invalid line (2): \"" + x259 + "\"", "Processing font file: \"{dir}\\a.txt\"  index: 3",
      "Invalid line (4): \"\n\""},
     ok,
     {{3, 512}}},
};

// FontList already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ListLines : public FontList, public ::testing::WithParamInterface<list_case> {};

TEST_P(ListLines, GiveTheirMessagesAndSlots) {
    const list_case& c = GetParam();
    const std::string list = with_dir(c.list);
    // The source is given a pointer into `list`, so `list` has to stay alive and unchanged until
    // the run is over.
    memory_source source(list.data(), list.size());
    memory_package_stream stream;
    list_run out;
    run_list(source, stream, out);

    std::vector<std::string> expected;
    // Messages quote paths with the backslashes of the list, whatever the platform's own separator
    // is, so the expected text needs no conversion.
    for (const std::string& message : c.messages) {
        expected.push_back(with_dir(message));
    }
    EXPECT_EQ(out.messages, expected);
    EXPECT_EQ(out.outcome, c.outcome);
    std::map<std::uint32_t, std::uint32_t> slots;
    // Indexes run from 1 and the slots from 0, so index 128 is slots[127]. Zero can mark an empty
    // slot because no block starts below 512.
    for (std::uint32_t index = 1; index <= max_font_index; ++index) {
        if (out.writer.slots[index - 1] != 0) {
            slots[index] = out.writer.slots[index - 1];
        }
    }
    EXPECT_EQ(slots, c.slots);
    // Holds because no row of the table uses an index twice. With a reused index two fonts are
    // placed but only one slot is filled.
    EXPECT_EQ(out.writer.fonts_placed, c.slots.size());
    // Nothing may be left behind by a font that failed to compile. In "FailingFontStopsTheList"
    // the payload is 512 + 18 = 530 bytes, the slot table and the one good block.
    EXPECT_EQ(stream.bytes.size(), package_header_size + out.writer.payload_length);
}

INSTANTIATE_TEST_SUITE_P(Table, ListLines, ::testing::ValuesIn(list_cases),
                         [](const ::testing::TestParamInfo<list_case>& param) {
                             // Becomes part of the test's name, so GoogleTest requires each one to
                             // be unique and made of letters, digits and underscores.
                             return std::string(param.param.name);
                         });

TEST_F(FontList, LongestNameIsCarriedWhole) {
    // 2 + 256 + 1 = 259 characters: the name is longer than any one path component may be, so
    // the open fails with the system's text; nothing is cut or overrun.
    const std::string name(256, 'n');
    const std::string list = "1 " + name + "\n";
    memory_source source(list.data(), list.size());
    memory_package_stream stream;
    list_run out;
    run_list(source, stream, out);
    // Fatal on purpose: the lines below index into the vector.
    ASSERT_EQ(out.messages.size(), 2u);
    // There is no directory line before the entry, so the path is the bare name without any
    // prefix.
    EXPECT_EQ(out.messages[0], "Processing font file: \"" + name + "\"  index: 1");
    // Only the two ends are compared, since the system's wording for a name that is too long
    // differs between platforms.
    EXPECT_TRUE(out.messages[1].starts_with("Error \"")) << out.messages[1];
    EXPECT_TRUE(out.messages[1].ends_with("\" occurred executing fopen for " + name))
        << out.messages[1];
    EXPECT_EQ(out.outcome, list_outcome::font_failed);
}

// The first block stays in the package when its index is taken over: only the slot moves. The
// warning comes last, after the second font's own skip warning.
TEST_F(FontList, ReusedIndexPointsAtTheSecondBlock) {
    const std::string list = with_dir("FONTS: {dir}\n6 a.txt\n6 odd.txt\n");
    memory_source source(list.data(), list.size());
    memory_package_stream stream;
    list_run out;
    run_list(source, stream, out);
    EXPECT_EQ(out.messages,
              (std::vector<std::string>{
                  with_dir("Processing font file: \"{dir}\\a.txt\"  index: 6"),
                  with_dir("Processing font file: \"{dir}\\odd.txt\"  index: 6"),
                  with_dir("Skipping font characters - File: \"{dir}\\odd.txt\", line 10, char "
                           "index 49 through 49"),
                  "Warning: font index 6 has been reused - original font will be overwritten",
              }));
    // Index 6 is slots[5]. The first font took 512 to 529, so the second starts at 530 and its
    // offset replaces 512.
    EXPECT_EQ(out.writer.slots[5], 530u);
    // Counts the blocks written, not the slots in use.
    EXPECT_EQ(out.writer.fonts_placed, 2u);
    // Placed where they are about: the entries at their list lines, the skip at its definition
    // line in the file as opened.
    ASSERT_EQ(out.reports.size(), 4u);
    EXPECT_EQ(out.reports[0].file, list_path);
    EXPECT_EQ(out.reports[0].line, 2u);
    EXPECT_EQ(out.reports[1].line, 3u);
    // The report's file is the converted path that can be opened, while the message text keeps the
    // spelling of the list.
    EXPECT_EQ(out.reports[2].file, platform::native_path(with_dir("{dir}\\odd.txt")));
    EXPECT_EQ(out.reports[2].line, 10u);
    EXPECT_EQ(out.reports[3].severity, message_severity::warning);
    EXPECT_EQ(out.reports[3].file, list_path);
    EXPECT_EQ(out.reports[3].line, 3u);
    // The slot table, the 18-byte block, then 23 bytes and a fill byte to make the second block's
    // length even.
    EXPECT_EQ(out.writer.payload_length, 512u + 18u + 24u);
}

// ---- The walker on its own, as lint and the editor use it ------------------------------------

struct walked_entry {
    // One entry as the callback saw it, with both paths copied into strings of its own so that it
    // can be compared after the walk has ended.
    std::uint32_t index;
    std::string path;
    std::string native_path;
    unsigned long line;
    // Compares all four members and lets EXPECT_EQ take whole vectors of entries.
    bool operator==(const walked_entry&) const = default;
};

// Used by GoogleTest to print the entries when the vectors differ.
std::ostream& operator<<(std::ostream& out, const walked_entry& e) {
    return out << e.index << " " << e.path << " (" << e.native_path << ") line " << e.line;
}

struct walk_result {
    // Has no default value, so it may be read only after `walk` has filled it in.
    walk_end end;
    std::vector<walked_entry> entries;
    collecting_reporter messages;
};

// Runs the walker without a package or a compiler behind it. The callback gives the same answer
// for each entry, and it records the entry before answering, so a walk told to stop still shows
// the entry it stopped at.
void walk(byte_source& source, walk_step step, walk_result& out) {
    line_reader list(source, list_line_limit);
    out.end = walk_font_list(list, list_path, out.messages, [&](const list_entry& entry) {
        out.entries.push_back(
            {entry.index, std::string(entry.path), std::string(entry.native_path), entry.line});
        return step;
    });
}

constexpr std::string_view walked_list = "; fonts\nFONTS: a\\b\n7 x.txt\n\n9 y.txt\n";

TEST(ListWalker, HandsEachEntryWithItsPathsAndLine) {
    memory_source source(walked_list.data(), walked_list.size());
    walk_result out;
    walk(source, walk_step::go_on, out);
    EXPECT_EQ(out.end, walk_end::end_of_list);
    EXPECT_EQ(out.entries, (std::vector<walked_entry>{
                               {7, "a\\b\\x.txt", platform::native_path("a\\b\\x.txt"), 3},
                               {9, "a\\b\\y.txt", platform::native_path("a\\b\\y.txt"), 5},
                           }));
    // The empty line 4 is reported as a warning at its place in the list.
    ASSERT_EQ(out.messages.messages.size(), 1u);
    const collected_message& invalid = out.messages.messages[0];
    EXPECT_EQ(invalid.text, "Invalid line (4): \"\n\"");
    EXPECT_EQ(invalid.severity, message_severity::warning);
    EXPECT_EQ(invalid.file, list_path);
    EXPECT_EQ(invalid.line, 4u);
}

TEST(ListWalker, StopsWhenTheCallerSays) {
    memory_source source(walked_list.data(), walked_list.size());
    walk_result out;
    walk(source, walk_step::stop, out);
    EXPECT_EQ(out.end, walk_end::stopped);
    ASSERT_EQ(out.entries.size(), 1u);
    EXPECT_EQ(out.entries[0].line, 3u);
    EXPECT_TRUE(out.messages.messages.empty()); // line 4 is never read
}

TEST(ListWalker, ReadErrorIsPlacedAtTheLineItFailedOn) {
    failing_source source("; c\nFONTS: x\n7 a.txt\n");
    walk_result out;
    walk(source, walk_step::go_on, out);
    EXPECT_EQ(out.end, walk_end::read_failed);
    EXPECT_EQ(out.entries.size(), 1u);
    ASSERT_EQ(out.messages.messages.size(), 1u);
    const collected_message& failure = out.messages.messages[0];
    // The system's text is looked up rather than spelled out, so the test does not depend on the
    // platform's wording.
    EXPECT_EQ(failure.text, std::string("Error \"") + platform::system_error_text(EIO) +
                                "\" occurred executing fgets for fonts.lst");
    EXPECT_EQ(failure.severity, message_severity::error);
    EXPECT_EQ(failure.file, list_path);
    EXPECT_EQ(failure.line, 4u);
}

struct read_error_case {
    const char* name;
    std::string_view list; // delivered before the read fails
    // What the delivered lines cause by themselves. The read error is not listed, as the test
    // appends it to every case.
    std::vector<std::string_view> messages_before;
};

void PrintTo(const read_error_case& c, std::ostream* out) {
    *out << c.name;
}

// Needs no fonts on disk, because no case holds a valid entry.
class ListReadError : public ::testing::TestWithParam<read_error_case> {};

TEST_P(ListReadError, IsReportedOnceAndStopsTheList) {
    const read_error_case& c = GetParam();
    failing_source source(c.list);
    memory_package_stream stream;
    list_run out;
    run_list(source, stream, out);
    // Turned into strings so that the vector has the same type as the collected messages.
    std::vector<std::string> expected(c.messages_before.begin(), c.messages_before.end());
    expected.push_back(std::string("Error \"") + platform::system_error_text(EIO) +
                       "\" occurred executing fgets for fonts.lst");
    // Comparing the whole vector proves both halves of the test's name: the error appears once,
    // and nothing follows it.
    EXPECT_EQ(out.messages, expected);
    // A list that cannot be read has its own outcome, apart from that of a font that failed.
    EXPECT_EQ(out.outcome, list_outcome::list_read_failed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListReadError,
    ::testing::Values(read_error_case{"AtTheStart", "", {}},
                      read_error_case{"AfterACommentAndADirectoryLine", "; c\nFONTS: x\n", {}},
                      read_error_case{
                          "AfterAnInvalidLine", "0 a.txt\n", {"Invalid line (1): \"0 a.txt\n\""}}),
    [](const ::testing::TestParamInfo<read_error_case>& param) {
        return std::string(param.param.name);
    });

TEST_F(FontList, FailedFillByteIsChargedToTheFont) {
    // Room for the placeholders and the 23-byte block, not for its fill byte.
    limited_package_stream stream(package_header_size + slot_table_size + 23);
    const std::string list = with_dir("FONTS: {dir}\n1 odd.txt\n0 never.txt\n");
    memory_source source(list.data(), list.size());
    list_run out;
    run_list(source, stream, out);
    // The list stops there (line 3 is never read) and the package is still to be finished.
    EXPECT_EQ(out.outcome, list_outcome::font_failed);
    // The skip warning comes from compiling the font, so it precedes the write error. The error
    // names the package, not the font or the list.
    EXPECT_EQ(out.messages,
              (std::vector<std::string>{
                  with_dir("Processing font file: \"{dir}\\odd.txt\"  index: 1"),
                  with_dir("Skipping font characters - File: \"{dir}\\odd.txt\", line 10, char "
                           "index 49 through 49"),
                  std::string("Error \"") + platform::system_error_text(ENOSPC) +
                      "\" occurred executing fwrite for fonts.pak",
              }));
    // All 23 bytes of the block reached the stream, yet the font does not count as placed, because
    // the fill byte found no room.
    EXPECT_EQ(out.writer.fonts_placed, 0u);
}

} // namespace
} // namespace glyphpak
