// The log record: exact bytes for fixed fields, and the bound on its length.
#include "glyphpak/log/run_log.h"
#include "glyphpak/platform/platform.h"
#include "support/test_support.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <source_location>
#include <string>

namespace glyphpak {
namespace {

// Checks log output at two levels. The table cases and the bound tests hand fixed fields to
// format_log_record and inspect the characters it leaves in the caller's buffer. The RunLog tests
// drive a run_log object over scratch files, with a function that returns a constant time standing
// in for the clock. Those tests read the files back after the run_log is destroyed and the console
// stream is closed, and that order has to stay, since buffered output could otherwise be absent
// from the comparison.
struct record_case {
    const char* name;
    log_record_fields fields;
    std::string text;
    std::string record;
};

// googletest finds this through argument-dependent lookup, so it must stay in the namespace of
// record_case.
void PrintTo(const record_case& c, std::ostream* out) {
    *out << c.name;
}

class LogRecord : public ::testing::TestWithParam<record_case> {};

TEST_P(LogRecord, HasTheExactFormat) {
    const record_case& c = GetParam();
    char buffer[log_record_capacity];
    // The buffer starts uninitialised, so whatever is compared below was written by the call
    // itself.
    const std::size_t length = format_log_record(buffer, c.text, c.fields);
    EXPECT_EQ(std::string(buffer, length), c.record);
    // The returned length leaves out the terminating zero, which sits directly behind the last
    // counted character.
    EXPECT_EQ(buffer[length], '\0');
}

// Fields go by position: process, thread, weekday, day, month, year, hour, minute, second,
// millisecond, line, file. Weekdays count from 0 for Sun, months from 1. The weekday is printed
// from its field, not worked out from the date, so 0 gives Sun beside 10 Jan 2024. A one-digit day
// is padded with a blank and the time with zeros: day 9 at 7, 8, 6, 5 becomes " 9" and
// 07:08:06.005. Text holding %s%d comes out unchanged, so it must not be used as a format string.
// Case names become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, LogRecord,
    ::testing::Values(
        record_case{"WorkedExample",
                    {1480, 1484, 2, 2, 3, 1999, 14, 5, 9, 62, 120, "glyphpak/glyphpak.cpp"},
                    "***** EXIT glyphpak",
                    "(PID 1480 TID 1484) Tue  2 Mar 1999 14:05:09.062 glyphpak ***** EXIT "
                    "glyphpak at line 120 in file glyphpak/glyphpak.cpp.\r\n"},
        record_case{"FirstDayAndMonth",
                    {1, 2, 0, 10, 1, 2024, 0, 0, 0, 0, 1, "a.cpp"},
                    "x",
                    "(PID 1 TID 2) Sun 10 Jan 2024 00:00:00.000 glyphpak x at line 1 in file "
                    "a.cpp.\r\n"},
        record_case{"LastDayAndMonth",
                    {4294967295ul, 123456, 6, 31, 12, 2099, 23, 59, 59, 999, 4294967295ul,
                     "glyphpak/package/package_writer.cpp"},
                    "Fonts processed: 0, bytes written: 512",
                    "(PID 4294967295 TID 123456) Sat 31 Dec 2099 23:59:59.999 glyphpak Fonts "
                    "processed: 0, bytes written: 512 at line 4294967295 in file "
                    "glyphpak/package/package_writer.cpp.\r\n"},
        record_case{"ShortNamesAndPadding",
                    {77, 78, 3, 9, 9, 2001, 7, 8, 6, 5, 42, "f.cpp"},
                    "m",
                    "(PID 77 TID 78) Wed  9 Sep 2001 07:08:06.005 glyphpak m at line 42 in file "
                    "f.cpp.\r\n"},
        record_case{"ThreeLetterMonth",
                    {5, 5, 4, 1, 5, 2010, 12, 30, 45, 50, 7, "f.cpp"},
                    "m",
                    "(PID 5 TID 5) Thu  1 May 2010 12:30:45.050 glyphpak m at line 7 in file "
                    "f.cpp.\r\n"},
        record_case{"OtherNames",
                    {5, 5, 1, 28, 2, 2010, 1, 2, 3, 100, 7, "f.cpp"},
                    "m",
                    "(PID 5 TID 5) Mon 28 Feb 2010 01:02:03.100 glyphpak m at line 7 in file "
                    "f.cpp.\r\n"},
        record_case{"FridayInNovember",
                    {5, 5, 5, 3, 11, 2023, 1, 2, 3, 4, 7, "f.cpp"},
                    "m",
                    "(PID 5 TID 5) Fri  3 Nov 2023 01:02:03.004 glyphpak m at line 7 in file "
                    "f.cpp.\r\n"},
        record_case{"EmptyText",
                    {5, 5, 1, 1, 6, 2010, 1, 2, 3, 4, 7, "f.cpp"},
                    "",
                    "(PID 5 TID 5) Mon  1 Jun 2010 01:02:03.004 glyphpak  at line 7 in file "
                    "f.cpp.\r\n"},
        record_case{"TextKeptAsItIs",
                    {5, 5, 1, 1, 7, 2010, 1, 2, 3, 4, 7, "f.cpp"},
                    "a\nb\r%s%d",
                    "(PID 5 TID 5) Mon  1 Jul 2010 01:02:03.004 glyphpak a\nb\r%s%d at line 7 in "
                    "file f.cpp.\r\n"}),
    [](const ::testing::TestParamInfo<record_case>& param) { return param.param.name; });

// The bound: a long message is cut so that the record and its terminating zero fit the 4,096-byte
// buffer, and the record keeps its ending.
constexpr log_record_fields example{1480, 1484, 2, 2,  3,   1999,
                                    14,   5,    9, 62, 120, "glyphpak/glyphpak.cpp"};
// Head and tail spell out what `example` formats to around the message, 58 and 45 characters long.
// A change to a field of `example` has to be repeated here, or the bound tests compare against the
// wrong text.
const std::string example_head = "(PID 1480 TID 1484) Tue  2 Mar 1999 14:05:09.062 glyphpak ";
const std::string example_tail = " at line 120 in file glyphpak/glyphpak.cpp.\r\n";
constexpr char guard = '#';

// A buffer with 256 extra bytes behind the permitted capacity, so that a write running past the
// limit lands in memory the test owns and can be detected.
struct guarded_buffer {
    // The fill covers the record area too, so a forgotten terminating zero reads back as '#' and
    // not as a zero that happened to be there.
    guarded_buffer() { std::memset(bytes, guard, sizeof bytes); }
    bool guard_intact() const {
        // Starts at the capacity because the bytes before it belong to the record and may hold
        // anything.
        for (std::size_t i = log_record_capacity; i < sizeof bytes; ++i) {
            if (bytes[i] != guard) {
                return false;
            }
        }
        return true;
    }
    char bytes[log_record_capacity + 256];
};

TEST(LogRecordBound, CutsOnlyTheMessage) {
    // The 1 is for the terminating zero. With a capacity of 4,096 this gives 4,095 - 58 - 45 =
    // 3,992 characters for the message.
    const std::size_t room = log_record_capacity - 1 - example_head.size() - example_tail.size();
    // The sizes straddle the limit: 3,991 leaves one byte spare, 3,992 fills the buffer exactly,
    // and 3,993 is the first to lose a character. The large ones exceed the whole buffer by
    // themselves.
    for (const std::size_t size : {room - 1, room, room + 1, room + 2, std::size_t{4096},
                                   std::size_t{10000}, std::size_t{100000}}) {
        SCOPED_TRACE(size);
        std::string text(size, 'm');
        text[0] = 'A'; // the start of the message is what stays
        guarded_buffer buffer;
        const std::size_t length = format_log_record(buffer.bytes, text, example);
        // The expected cut takes characters off the end of the message, with no ellipsis or other
        // mark in their place.
        const std::string kept = text.substr(0, size < room ? size : room);
        EXPECT_EQ(std::string(buffer.bytes, length), example_head + kept + example_tail);
        EXPECT_LE(length, log_record_capacity - 1);
        EXPECT_EQ(buffer.bytes[length], '\0');
        EXPECT_TRUE(buffer.guard_intact());
    }
}

// Here the path is long as well: with 3,000 characters of path, head and tail leave room for 1,013
// of the 5,000 message characters. The checks pin both ends of the record and the join between
// message and tail, but not how the space is shared between message and path.
TEST(LogRecordBound, LongSourcePathKeepsTheEnding) {
    const std::string path(3000, 'p');
    log_record_fields fields = example;
    // The field holds a bare pointer into `path`, so that string must outlive the format call and
    // stay unmodified.
    fields.source_file = path.c_str();
    const std::string text(5000, 'm');
    guarded_buffer buffer;
    const std::size_t length = format_log_record(buffer.bytes, text, fields);
    const std::string record(buffer.bytes, length);
    EXPECT_LE(length, log_record_capacity - 1);
    EXPECT_EQ(buffer.bytes[length], '\0');
    EXPECT_TRUE(buffer.guard_intact());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The added "m" demands that some of the message survives.
    EXPECT_EQ(record.rfind(example_head + "m", 0), 0u);
    EXPECT_NE(record.find("m at line 120 in file ppp"), std::string::npos);
    EXPECT_EQ(record.substr(record.size() - 4), "p.\r\n");
}

// ---- The run log with a fixed clock ----------------------------------------------------------

std::string file_bytes(const std::string& path) {
    // Binary mode keeps "\r\n" as two bytes on Windows. A file that cannot be opened yields an
    // empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Tuesday 22 December 2026, 08:05:09.062; then Sunday 5 January 2025, 00:00:00.007.
platform::local_time december() {
    // The member order differs from log_record_fields: year, month, weekday, day, then the time.
    // The third value, 2, is therefore Tuesday and the 22 is the day.
    return {2026, 12, 2, 22, 8, 5, 9, 62};
}
platform::local_time january() {
    return {2025, 1, 0, 5, 0, 0, 0, 7};
}

// `date` carries the finished date and time text, blank padding included. Process and thread
// numbers are those of the caller, so this has to run on the thread that made the report.
std::string expected_record(const char* date, const std::string& text,
                            const std::source_location& where) {
    return "(PID " + std::to_string(platform::process_id()) + " TID " +
           std::to_string(platform::thread_id()) + ") " + date + " glyphpak " + text + " at line " +
           std::to_string(where.line()) + " in file " + where.file_name() + ".\r\n";
}

TEST(RunLog, PrintsEachMessageAndAppendsItsRecord) {
    testing::scratch_dir dir;
    const std::string log_path = (dir.path() / "glyphpak.LOG").string();
    const std::string console_path = (dir.path() / "console.txt").string();
    const std::string earlier = "an earlier run's record\r\n";
    dir.write("glyphpak.LOG", earlier);

    // Two locations taken on separate lines, so their line numbers differ and a record carrying
    // the wrong one would fail the comparison.
    const std::source_location first = std::source_location::current();
    const std::source_location second = std::source_location::current();
    // The test owns this stream. Both run_log objects write to it in turn, so a run_log must leave
    // it open when it is destroyed.
    std::FILE* console = std::fopen(console_path.c_str(), "wb");
    ASSERT_NE(console, nullptr);
    {
        // The inner block ends the first run before the second opens the same log, as two
        // successive program runs would.
        run_log log(log_path.c_str(), console, december);
        EXPECT_TRUE(log.has_file());
        log.report(
            {"Fonts processed: 0, bytes written: 512", message_severity::progress, "", 0, first});
    }
    {
        run_log log(log_path.c_str(), console, january);
        log.report({"***** EXIT glyphpak", message_severity::progress, "", 0, second});
    }
    // Closing flushes the stream, and without it the read below could miss buffered text.
    std::fclose(console);

    EXPECT_EQ(file_bytes(console_path),
              "Fonts processed: 0, bytes written: 512\r\n***** EXIT glyphpak\r\n");
    // The log is never truncated: the records follow what was there, each closed by its run.
    EXPECT_EQ(file_bytes(log_path),
              earlier +
                  expected_record("Tue 22 Dec 2026 08:05:09.062",
                                  "Fonts processed: 0, bytes written: 512", first) +
                  expected_record("Sun  5 Jan 2025 00:00:00.007", "***** EXIT glyphpak", second));
}

TEST(RunLog, WithoutItsFilePrintsOnly) {
    testing::scratch_dir dir;
    const std::string console_path = (dir.path() / "console.txt").string();
    std::FILE* console = std::fopen(console_path.c_str(), "wb");
    ASSERT_NE(console, nullptr);
    {
        // A folder cannot be opened as the log: the failure is silent.
        run_log log(dir.path().string().c_str(), console, december);
        EXPECT_FALSE(log.has_file());
        // The console line is the bare text: neither the severity nor "a.txt" and 3 appear in it.
        log.report({"x", message_severity::warning, "a.txt", 3});
    }
    std::fclose(console);
    EXPECT_EQ(file_bytes(console_path), "x\r\n");
}

} // namespace
} // namespace glyphpak
