// The text line reader, rule by rule: each case gives the input bytes and the read limit, and the
// lines the reader must deliver, each with the end-of-file state right after its read. Every case
// runs with the whole input available at once and again with the source handing out tiny chunks,
// so that every byte pair also falls across a refill of the reader.
#include "glyphpak/io/streams.h"
#include "glyphpak/text/line_reader.h"
#include "glyphpak/text/text_classes.h"
#include "support/test_support.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace glyphpak {
namespace {

using namespace std::string_literals;

// Hands out at most `chunk` bytes per read; after `fail_after` bytes, fails with `error`.
class chunked_source final : public byte_source {
  public:
    chunked_source(std::string data, std::size_t chunk, std::size_t fail_after = std::string::npos,
                   int error = 0)
        : data_(std::move(data)), chunk_(chunk), fail_after_(fail_after), error_(error) {}

    std::size_t read(char* buffer, std::size_t size, int& error_number) override {
        ++reads;
        const std::size_t limit = std::min(data_.size(), fail_after_);
        if (offset_ >= limit && fail_after_ != std::string::npos) {
            error_number = error_;
            return 0;
        }
        error_number = 0;
        const std::size_t count = std::min({size, chunk_, limit - offset_});
        std::memcpy(buffer, data_.data() + offset_, count);
        offset_ += count;
        return count;
    }

    int reads = 0;

  private:
    std::string data_;
    std::size_t chunk_;
    std::size_t fail_after_;
    int error_;
    std::size_t offset_ = 0;
};

struct piece {
    std::string bytes; // the line as delivered, line end included
    bool at_end;       // end of file raised by this read
};

struct reader_case {
    const char* name;
    std::string input;
    std::size_t limit;
    std::vector<piece> pieces;
};

// Reads every line and checks it against the case; after the last piece, one more read must
// deliver nothing with end of file raised and no error.
void expect_lines(byte_source& source, const reader_case& c, vector_path path) {
    line_reader reader(source, c.limit, no_pattern, path);
    text_line line;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
        ASSERT_TRUE(reader.read_line(line)) << "piece " << i;
        EXPECT_EQ(std::string(line.data, line.length), c.pieces[i].bytes) << "piece " << i;
        EXPECT_EQ(reader.at_end(), c.pieces[i].at_end) << "piece " << i;
        EXPECT_FALSE(reader.has_error());
    }
    EXPECT_FALSE(reader.read_line(line)) << "a line after the last piece";
    EXPECT_TRUE(reader.at_end());
    EXPECT_FALSE(reader.has_error());
    EXPECT_EQ(reader.error_number(), 0);
    // Both conditions stay.
    EXPECT_FALSE(reader.read_line(line));
    EXPECT_TRUE(reader.at_end());
}

// Failures name the case instead of dumping its bytes.
void PrintTo(const reader_case& c, std::ostream* out) {
    *out << c.name;
}

// Every case with every way of classifying the text that this machine supports.
class LineReader : public ::testing::TestWithParam<std::tuple<reader_case, vector_path>> {};

TEST_P(LineReader, WholeInput) {
    const auto& [c, path] = GetParam();
    memory_source source(c.input.data(), c.input.size());
    expect_lines(source, c, path);
}

TEST_P(LineReader, OneByteAtATime) {
    const auto& [c, path] = GetParam();
    chunked_source source(c.input, 1);
    expect_lines(source, c, path);
}

TEST_P(LineReader, ThreeBytesAtATime) {
    const auto& [c, path] = GetParam();
    chunked_source source(c.input, 3);
    expect_lines(source, c, path);
}

std::vector<vector_path> supported_paths() {
    std::vector<vector_path> paths;
    for (const vector_path path : {vector_path::portable, vector_path::sse2, vector_path::avx2}) {
        if (vector_path_supported(path)) {
            paths.push_back(path);
        }
    }
    return paths;
}

const std::string x259(259, 'x');
const std::string x258(258, 'x');
const std::string y500(500, 'y');
const std::string y499(499, 'y');

INSTANTIATE_TEST_SUITE_P(
    Table, LineReader,
    ::testing::Combine(
        ::testing::Values(
            reader_case{"EmptyFile", "", 259, {}},
            reader_case{"OneEmptyLine", "\n", 259, {{"\n", false}}},
            reader_case{
                "LinesWithLineEnds", "abc\ndef\n", 259, {{"abc\n", false}, {"def\n", false}}},
            reader_case{
                "LastLineWithoutLineEnd", "abc\ndef", 259, {{"abc\n", false}, {"def", true}}},
            reader_case{"CrLfFolded", "abc\r\ndef\r\n", 259, {{"abc\n", false}, {"def\n", false}}},
            reader_case{"LoneCrKept", "a\rb\n", 259, {{"a\rb\n", false}}},
            reader_case{"CrCrLf", "a\r\r\n", 259, {{"a\r\n", false}}},
            reader_case{"CrBeforeCrLf", "\r\r\n\n", 259, {{"\r\n", false}, {"\n", false}}},
            reader_case{"LfCr", "a\n\rb\n", 259, {{"a\n", false}, {"\rb\n", false}}},
            reader_case{"CrAtEndOfFile", "a\r", 259, {{"a\r", true}}},
            reader_case{"OnlyCr", "\r", 259, {{"\r", true}}},
            // The pair counts as one character against the limit.
            reader_case{
                "CrLfFoldedBeforeLimit", "ab\r\ncd\n", 3, {{"ab\n", false}, {"cd\n", false}}},
            reader_case{"CrLfAfterFullPiece", "ab\r\n", 2, {{"ab", false}, {"\n", false}}},
            reader_case{"LoneCrCountsAgainstLimit", "a\rb\n", 2, {{"a\r", false}, {"b\n", false}}},
            reader_case{"CrLfFoldedAtLimit", x258 + "\r\n", 259, {{x258 + "\n", false}}},
            // Pieces exactly at the limit.
            reader_case{"ExactlyTheLimitThenLineEnd",
                        x259 + "\nz\n",
                        259,
                        {{x259, false}, {"\n", false}, {"z\n", false}}},
            reader_case{"ExactlyTheLimitAtEndOfFile", x259, 259, {{x259, false}}},
            reader_case{"OneUnderTheLimitWithLineEnd", x258 + "\n", 259, {{x258 + "\n", false}}},
            reader_case{
                "OneOverTheLimitAtEndOfFile", x259 + "x", 259, {{x259, false}, {"x", true}}},
            reader_case{
                "ExactlyTheDefinitionLimit", y500 + "\n", 500, {{y500, false}, {"\n", false}}},
            reader_case{
                "TwoFullPiecesAtEndOfFile", y500 + y500, 500, {{y500, false}, {y500, false}}},
            reader_case{"TwoPiecesAndARest",
                        y500 + y500 + "yy\r\n",
                        500,
                        {{y500, false}, {y500, false}, {"yy\n", false}}},
            reader_case{"DefinitionLineUnderTheLimit", y499 + "\n", 500, {{y499 + "\n", false}}},
            // 0x1A ends the data for good.
            reader_case{"CtrlZMidLine",
                        "ab\x1A"
                        "cd\nef\n",
                        259,
                        {{"ab", true}}},
            reader_case{"CtrlZAtLineStart",
                        "ab\n\x1A"
                        "cd\n",
                        259,
                        {{"ab\n", false}}},
            reader_case{"CtrlZFirst",
                        "\x1A"
                        "abc\n",
                        259,
                        {}},
            reader_case{"CrBeforeCtrlZ", "a\r\x1A\n", 259, {{"a\r", true}}},
            reader_case{"CtrlZAfterFullPiece", "abc\x1A", 3, {{"abc", false}}},
            // A NUL is delivered like any byte; the line's text stops there (see the text test).
            reader_case{"NulMidLine", "a\0b\nc\n"s, 259, {{"a\0b\n"s, false}, {"c\n", false}}},
            reader_case{
                "NulCountsAgainstLimit", "\0\0\0\n"s, 3, {{"\0\0\0"s, false}, {"\n", false}}}),
        ::testing::ValuesIn(supported_paths())),
    [](const ::testing::TestParamInfo<std::tuple<reader_case, vector_path>>& param) {
        return std::string(std::get<0>(param.param).name) + "_" +
               std::string(vector_path_name(std::get<1>(param.param)));
    });

TEST(LineReaderText, StopsAtTheFirstNul) {
    const std::string input = "ab\0cd\0e\n\0\nplain\n"s;
    memory_source source(input.data(), input.size());
    line_reader reader(source, 259);
    text_line line;
    ASSERT_TRUE(reader.read_line(line));
    EXPECT_EQ(line.length, 8u);
    EXPECT_EQ(line.text(), "ab");
    ASSERT_TRUE(reader.read_line(line));
    EXPECT_EQ(line.length, 2u);
    EXPECT_EQ(line.text(), "");
    ASSERT_TRUE(reader.read_line(line));
    EXPECT_EQ(line.text(), "plain\n");
}

void expect_lines_every_path(const reader_case& c) {
    for (const vector_path path : supported_paths()) {
        SCOPED_TRACE(vector_path_name(path));
        memory_source source(c.input.data(), c.input.size());
        expect_lines(source, c, path);
    }
}

// A line comes with its characters' classes; a caller that recognises the next line from them
// takes it with skip_line, and the reader goes on after it.
TEST(LineReaderClasses, PeekAndSkipTakeTheNextLine) {
    // The second line starts at byte 61, so its line feed (byte 66) lies in the second word.
    const std::string input = std::string(60, 'a') + "\n#.#.#\n" + "..\ntail";
    for (const vector_path path : supported_paths()) {
        SCOPED_TRACE(vector_path_name(path));
        memory_source source(input.data(), input.size());
        line_reader reader(source, 500, no_pattern, path);
        text_line line;
        ASSERT_TRUE(reader.read_line(line));
        EXPECT_EQ(line.length, 61u);
        EXPECT_TRUE(line.line_feed_at(60));
        EXPECT_FALSE(line.line_feed_at(59));
        EXPECT_FALSE(line.line_feed_at(61)); // past the line, though a line feed follows later

        text_line rest;
        reader.peek(rest);
        EXPECT_EQ(std::string(rest.data, rest.length), "#.#.#\n..\ntail");
        EXPECT_EQ(rest.text_length, rest.length);
        EXPECT_TRUE(rest.line_feed_at(5));
        EXPECT_FALSE(rest.line_feed_at(4));
        EXPECT_TRUE(rest.line_feed_at(8));
        reader.skip_line(6);

        ASSERT_TRUE(reader.read_line(line));
        EXPECT_EQ(std::string(line.data, line.length), "..\n");
        EXPECT_TRUE(line.line_feed_at(2));
        ASSERT_TRUE(reader.read_line(line));
        EXPECT_EQ(std::string(line.data, line.length), "tail");
        EXPECT_TRUE(reader.at_end());
        reader.peek(rest);
        EXPECT_EQ(rest.length, 0u); // nothing to take after the end
    }
}

TEST(LineReaderClasses, SkippingPastANulFindsTheNext) {
    const std::string input = "ab\n\0c\nd\0\n"s;
    for (const vector_path path : supported_paths()) {
        SCOPED_TRACE(vector_path_name(path));
        memory_source source(input.data(), input.size());
        line_reader reader(source, 259, no_pattern, path);
        text_line line;
        ASSERT_TRUE(reader.read_line(line));
        EXPECT_EQ(line.text(), "ab\n");
        text_line rest;
        reader.peek(rest);
        EXPECT_EQ(rest.length, 6u);
        EXPECT_EQ(rest.text_length, 0u); // the NUL comes first
        reader.skip_line(3);
        ASSERT_TRUE(reader.read_line(line));
        EXPECT_EQ(line.length, 3u);
        EXPECT_EQ(line.text(), "d");
    }
}

// The reader asks its source for 64 KiB blocks; these inputs put the byte pair in question on
// either side of that refill.
constexpr std::size_t block = 64 * 1024;

std::string lines_up_to(std::size_t length, std::vector<piece>& pieces) {
    // Lines of 99 "a" and a line feed; the caller adds what fills the rest of the block.
    std::string data;
    while (data.size() + 100 <= length) {
        data += std::string(99, 'a') + "\n";
        pieces.push_back({std::string(99, 'a') + "\n", false});
    }
    return data;
}

TEST(LineReaderBlocks, CrLfAcrossTheBlockBoundary) {
    std::vector<piece> pieces;
    std::string data = lines_up_to(block - 40, pieces);
    const std::string last(block - 1 - data.size(), 'b');
    data += last + "\r\ntail\n";
    ASSERT_EQ(data[block - 1], '\r');
    ASSERT_EQ(data[block], '\n');
    pieces.push_back({last + "\n", false});
    pieces.push_back({"tail\n", false});
    expect_lines_every_path(reader_case{"", data, 259, pieces});
}

TEST(LineReaderBlocks, LoneCrAtTheBlockBoundary) {
    std::vector<piece> pieces;
    std::string data = lines_up_to(block - 40, pieces);
    const std::string last(block - 1 - data.size(), 'b');
    data += last + "\rz\n";
    ASSERT_EQ(data[block - 1], '\r');
    pieces.push_back({last + "\rz\n", false});
    expect_lines_every_path(reader_case{"", data, 259, pieces});
}

TEST(LineReaderBlocks, CrEndingTheDataAtTheBlockBoundary) {
    std::vector<piece> pieces;
    std::string data = lines_up_to(block - 40, pieces);
    const std::string last(block - 1 - data.size(), 'b');
    data += last + "\r";
    ASSERT_EQ(data.size(), block);
    pieces.push_back({last + "\r", true});
    expect_lines_every_path(reader_case{"", data, 259, pieces});
}

TEST(LineReaderBlocks, CtrlZInTheSecondBlock) {
    std::vector<piece> pieces;
    std::string data = lines_up_to(block - 40, pieces);
    const std::string last(block + 10 - data.size(), 'b');
    data += last + "\x1A"
                   "after\n";
    pieces.push_back({last, true});
    expect_lines_every_path(reader_case{"", data, 259, pieces});
}

TEST(LineReaderBlocks, ReadsInBlocksNotBytes) {
    const std::string data(3 * block, '\n');
    chunked_source source(data, block);
    line_reader reader(source, 259);
    text_line line;
    std::size_t lines = 0;
    while (reader.read_line(line)) {
        ++lines;
    }
    EXPECT_EQ(lines, 3 * block);
    EXPECT_TRUE(reader.at_end());
    EXPECT_LE(source.reads, 4); // three full blocks and the read that finds the end
}

// A failed read sets the error indicator, keeps its error number and does not raise end of file.
TEST(LineReaderError, FailedReadKeepsItsErrorNumber) {
    struct error_case {
        std::string input;
        std::size_t fail_after;
        int error;
        std::vector<std::string> lines; // delivered before the failure
    };
    const error_case cases[] = {
        {"", 0, EIO, {}},
        {"ab\ncd\n", 0, EACCES, {}},
        {"ab\ncd\nef", 6, EIO, {"ab\n", "cd\n"}},
        // The line under way when the read fails is lost, as with fgets.
        {"ab\ncd\nef", 7, ENOENT, {"ab\n", "cd\n"}},
        {"ab\r\ncd\r\n", 3, EIO, {}},
    };
    for (const error_case& c : cases) {
        for (const std::size_t chunk : {std::size_t{1}, block}) {
            SCOPED_TRACE(::testing::Message() << "fail after " << c.fail_after << ", chunk "
                                              << chunk << ", errno " << c.error);
            chunked_source source(c.input, chunk, c.fail_after, c.error);
            line_reader reader(source, 259);
            text_line line;
            for (const std::string& expected : c.lines) {
                ASSERT_TRUE(reader.read_line(line));
                EXPECT_EQ(std::string(line.data, line.length), expected);
            }
            EXPECT_FALSE(reader.read_line(line));
            EXPECT_TRUE(reader.has_error());
            EXPECT_EQ(reader.error_number(), c.error);
            EXPECT_FALSE(reader.at_end());
            // The indicator is sticky, like a stream's.
            EXPECT_FALSE(reader.read_line(line));
            EXPECT_TRUE(reader.has_error());
            EXPECT_EQ(reader.error_number(), c.error);
        }
    }
}

TEST(LineReaderError, FileSourceReportsTheError) {
    // A stream opened for reading whose descriptor is then swapped for a write-only one: its next
    // read fails in the C library with the error indicator set. (Reading a stream opened "ab" is
    // not enough: Wine's runtime reports end of file there instead of an error.)
    const testing::scratch_dir dir;
    const std::string path = dir.write("list.txt", "1 a.txt\n");
    const std::string other = dir.write("other.txt", "");
    int open_error = 0;
    const file_handle file = open_file(path.c_str(), "rb", open_error);
    ASSERT_TRUE(file) << open_error;
    const int write_only = open(other.c_str(), O_WRONLY);
    ASSERT_GE(write_only, 0) << other;
    const int swapped = dup2(write_only, fileno(file.get()));
    close(write_only);
    ASSERT_NE(swapped, -1); // the new descriptor on POSIX, 0 in the Windows runtime
    file_source source(file.get());
    line_reader reader(source, 259);
    text_line line;
    EXPECT_FALSE(reader.read_line(line));
    EXPECT_TRUE(reader.has_error());
    EXPECT_EQ(reader.error_number(), EBADF);
    EXPECT_FALSE(reader.at_end());
}

} // namespace
} // namespace glyphpak
