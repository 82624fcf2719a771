// The package writer: byte-exact packages from hand-worked figures, the reused-index warning, and
// every failure message in its place through a stream that fails on demand.
#include "glyphpak/io/memory_package_stream.h"
#include "glyphpak/package/package_writer.h"
#include "support/failing_stream.h"
#include "support/test_support.h"

#include <cerrno>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace glyphpak {
namespace {

using bytes = std::vector<unsigned char>;
using testing::captured_messages;
using testing::failing_stream;
using testing::stream_fault;
using testing::stream_operation;
using testing::write_failure;

// What compile_font does: append a block at the stream's current position.
void append_block(package_stream& stream, std::size_t size, unsigned char fill) {
    const bytes block(size, fill);
    ASSERT_EQ(stream.write(block.data(), block.size()), size);
}

bytes slice(const bytes& all, std::size_t from, std::size_t count) {
    return bytes(all.begin() + static_cast<std::ptrdiff_t>(from),
                 all.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// The placeholder: 1B 45, a zero length and 128 zero slots.
bytes placeholder() {
    bytes out{0x1B, 0x45, 0x00, 0x00, 0x00, 0x00};
    out.resize(518, 0x00);
    return out;
}

TEST(PackageWriter, EmptyListGivesThe518BytePackage) {
    captured_messages messages;
    memory_package_stream stream;
    package_writer writer;
    ASSERT_TRUE(begin_package(writer, stream, "pack.mvf"));
    EXPECT_EQ(writer.total, 512u);
    EXPECT_EQ(stream.bytes, placeholder());
    ASSERT_TRUE(finish_package(writer));

    bytes expected{0x1B, 0x45, 0x00, 0x02, 0x00, 0x00};
    expected.resize(518, 0x00);
    EXPECT_EQ(stream.bytes, expected);
    EXPECT_EQ(writer.total, 512u);
    EXPECT_EQ(writer.fonts_placed, 0u);
    EXPECT_TRUE(messages.all().empty());
}

TEST(PackageWriter, OneEighteenByteBlockAtIndexOne) {
    captured_messages messages;
    memory_package_stream stream;
    package_writer writer;
    ASSERT_TRUE(begin_package(writer, stream, "pack.mvf"));
    append_block(stream, 18, 0xA1);
    ASSERT_TRUE(place_font(writer, 1, 18));
    EXPECT_EQ(writer.total, 530u);
    ASSERT_TRUE(finish_package(writer));

    bytes expected{0x1B, 0x45, 0x12, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00};
    expected.resize(518, 0x00);
    expected.insert(expected.end(), 18, 0xA1);
    ASSERT_EQ(stream.bytes.size(), 536u);
    EXPECT_EQ(stream.bytes, expected);
    EXPECT_EQ(writer.fonts_placed, 1u);
    EXPECT_TRUE(messages.all().empty());

    // Finished, the stream is back at its end: the next write appends.
    const unsigned char more = 0x55;
    stream.write(&more, 1);
    EXPECT_EQ(stream.bytes.size(), 537u);
}

TEST(PackageWriter, OddBlockIsPaddedAndTheNextStartsEven) {
    captured_messages messages;
    memory_package_stream stream;
    package_writer writer;
    ASSERT_TRUE(begin_package(writer, stream, "pack.mvf"));
    append_block(stream, 17, 0xB1);
    ASSERT_TRUE(place_font(writer, 3, 17));
    EXPECT_EQ(writer.total, 530u); // 512 + 17 + 1 fill byte
    EXPECT_EQ(stream.bytes.size(), 6u + 530u);
    append_block(stream, 18, 0xB2);
    ASSERT_TRUE(place_font(writer, 4, 18));
    EXPECT_EQ(writer.total, 548u);
    ASSERT_TRUE(finish_package(writer));

    ASSERT_EQ(stream.bytes.size(), 554u);
    EXPECT_EQ(slice(stream.bytes, 0, 6), (bytes{0x1B, 0x45, 0x24, 0x02, 0x00, 0x00}));
    // Index 3 is slot 2 (file offset 14), index 4 slot 3 (file offset 18).
    EXPECT_EQ(slice(stream.bytes, 14, 4), (bytes{0x00, 0x02, 0x00, 0x00}));
    EXPECT_EQ(slice(stream.bytes, 18, 4), (bytes{0x12, 0x02, 0x00, 0x00}));
    EXPECT_EQ(slice(stream.bytes, 518, 17), bytes(17, 0xB1));
    EXPECT_EQ(stream.bytes[535], 0x00);
    EXPECT_EQ(slice(stream.bytes, 536, 18), bytes(18, 0xB2));
    for (std::size_t offset = 6; offset < 518; ++offset) {
        if (offset < 14 || offset >= 22) {
            EXPECT_EQ(stream.bytes[offset], 0x00) << "file offset " << offset;
        }
    }
    EXPECT_TRUE(messages.all().empty());
}

TEST(PackageWriter, IndexOneHundredTwentyEightUsesTheLastSlot) {
    memory_package_stream stream;
    package_writer writer;
    ASSERT_TRUE(begin_package(writer, stream, "pack.mvf"));
    append_block(stream, 18, 0xC1);
    ASSERT_TRUE(place_font(writer, 128, 18));
    ASSERT_TRUE(finish_package(writer));

    bytes expected{0x1B, 0x45, 0x12, 0x02, 0x00, 0x00};
    expected.resize(514, 0x00);
    expected.insert(expected.end(), {0x00, 0x02, 0x00, 0x00}); // file offsets 514 to 517
    expected.insert(expected.end(), 18, 0xC1);
    EXPECT_EQ(stream.bytes, expected);
}

TEST(PackageWriter, ReusedIndexWarnsAndTheFirstBlockStillCounts) {
    captured_messages messages;
    memory_package_stream stream;
    package_writer writer;
    ASSERT_TRUE(begin_package(writer, stream, "pack.mvf"));
    append_block(stream, 18, 0xD1);
    ASSERT_TRUE(place_font(writer, 5, 18));
    EXPECT_TRUE(messages.all().empty());
    append_block(stream, 20, 0xD2);
    ASSERT_TRUE(place_font(writer, 5, 20));
    EXPECT_EQ(messages.all(),
              std::vector<std::string>{
                  "Warning: font index 5 has been reused - original font will be overwritten"});
    ASSERT_TRUE(finish_package(writer));

    EXPECT_EQ(writer.total, 550u); // 512 + 18 + 20
    EXPECT_EQ(writer.fonts_placed, 2u);
    ASSERT_EQ(stream.bytes.size(), 556u);
    EXPECT_EQ(slice(stream.bytes, 0, 6), (bytes{0x1B, 0x45, 0x26, 0x02, 0x00, 0x00}));
    // Slot 4 points to the second block at 530; the first stays unreferenced at 512.
    EXPECT_EQ(slice(stream.bytes, 22, 4), (bytes{0x12, 0x02, 0x00, 0x00}));
    EXPECT_EQ(slice(stream.bytes, 518, 18), bytes(18, 0xD1));
    EXPECT_EQ(slice(stream.bytes, 536, 20), bytes(20, 0xD2));
}

TEST(PackageWriter, RefusesAPayloadPastFourGibibytes) {
    struct refusal_case {
        std::uint32_t total;
        std::uint32_t size;
        bool accepted;
    };
    constexpr std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
    const refusal_case cases[] = {
        {max - 12, 12, true},                     // ends exactly at the largest payload length
        {max - 12, 11, true},                     // 11 plus its fill byte
        {max - 11, 11, false},                    // the fill byte would pass it
        {max - 10, 12, false}, {512, max, false}, // an odd size whose padded length wraps to 0
    };
    for (const refusal_case& c : cases) {
        captured_messages messages;
        memory_package_stream stream;
        package_writer writer;
        ASSERT_TRUE(begin_package(writer, stream, "out/pack.mvf"));
        writer.total = c.total;
        EXPECT_EQ(place_font(writer, 9, c.size), c.accepted) << c.total << " + " << c.size;
        if (c.accepted) {
            EXPECT_TRUE(messages.all().empty());
            EXPECT_EQ(writer.slots[8], c.total);
            EXPECT_EQ(writer.total, max);
            EXPECT_EQ(writer.fonts_placed, 1u);
        } else {
            EXPECT_EQ(messages.all(),
                      std::vector<std::string>{"Error \"package would pass 4 GiB\" occurred "
                                               "placing font index 9 in out/pack.mvf"});
            EXPECT_EQ(writer.slots[8], 0u);
            EXPECT_EQ(writer.total, c.total);
            EXPECT_EQ(writer.fonts_placed, 0u);
        }
    }
}

// One run of the writer over a stream with one fault: begin, a 17-byte block at index 2 (so
// place_font writes a fill byte), finish. The write calls are numbered: 1 the header, 2 to 129
// the slots, 130 the block itself (written by the compiler), 131 the fill byte, 132 the rewritten
// header, 133 to 260 the rewritten slots.
enum class step { begin, place, finish, none };

struct fault_case {
    const char* name;
    stream_fault fault;
    step fails_in;
    std::string message;
};

step run_with_fault(package_stream& stream) {
    package_writer writer;
    if (!begin_package(writer, stream, "out/pack.mvf")) {
        return step::begin;
    }
    const bytes block(17, 0xE1);
    stream.write(block.data(), block.size());
    if (!place_font(writer, 2, 17)) {
        return step::place;
    }
    if (!finish_package(writer)) {
        return step::finish;
    }
    return step::none;
}

// Failures name the case instead of dumping its bytes.
void PrintTo(const fault_case& c, std::ostream* out) {
    *out << c.name;
}

class PackageWriterFault : public ::testing::TestWithParam<fault_case> {};

TEST_P(PackageWriterFault, ReportsOnceInItsPlace) {
    const fault_case& c = GetParam();
    captured_messages messages;
    memory_package_stream file;
    failing_stream stream(file, c.fault);
    EXPECT_EQ(run_with_fault(stream), c.fails_in);
    EXPECT_EQ(messages.all(), std::vector<std::string>{c.message});
}

constexpr auto write_op = stream_operation::write;
constexpr auto get_op = stream_operation::get_position;
constexpr auto set_op = stream_operation::set_position;
constexpr auto short_count = write_failure::short_count;
constexpr auto indicator = write_failure::error_indicator;

INSTANTIATE_TEST_SUITE_P(
    Table, PackageWriterFault,
    ::testing::Values(
        fault_case{"StartPosition",
                   {get_op, 1, EACCES, short_count},
                   step::begin,
                   "Error \"Permission denied\" occurred executing fgetpos (1) for out/pack.mvf"},
        fault_case{"PlaceholderHeaderShort",
                   {write_op, 1, ENOSPC, short_count},
                   step::begin,
                   "Error \"No space left on device\" occurred executing fwrite for out/pack.mvf"},
        fault_case{"PlaceholderHeaderIndicator",
                   {write_op, 1, ENOSPC, indicator},
                   step::begin,
                   "Error \"No space left on device\" occurred executing fwrite for out/pack.mvf"},
        fault_case{"PlaceholderLastSlot",
                   {write_op, 129, ENOSPC, short_count},
                   step::begin,
                   "Error \"No space left on device\" occurred executing fwrite for out/pack.mvf"},
        fault_case{"FillByte",
                   {write_op, 131, ENOSPC, short_count},
                   step::place,
                   "Error \"No space left on device\" occurred executing fwrite for out/pack.mvf"},
        fault_case{"FillByteIndicator",
                   {write_op, 131, EACCES, indicator},
                   step::place,
                   "Error \"Permission denied\" occurred executing fwrite for out/pack.mvf"},
        fault_case{"EndPosition",
                   {get_op, 2, ENOENT, short_count},
                   step::finish,
                   "Error \"No such file or directory\" occurred executing fgetpos (2) for "
                   "out/pack.mvf"},
        fault_case{"ReturnToStart",
                   {set_op, 1, ENOSPC, short_count},
                   step::finish,
                   "Error \"No space left on device\" occurred executing fsetpos (1) for "
                   "out/pack.mvf"},
        fault_case{"RewrittenHeader",
                   {write_op, 132, ENOSPC, short_count},
                   step::finish,
                   "Error \"No space left on device\" occurred executing fwrite for out/pack.mvf"},
        fault_case{"RewrittenFirstSlotIndicator",
                   {write_op, 133, ENOSPC, indicator},
                   step::finish,
                   "Error \"No space left on device\" occurred executing fwrite for out/pack.mvf"},
        fault_case{"RewrittenLastSlot",
                   {write_op, 260, EACCES, short_count},
                   step::finish,
                   "Error \"Permission denied\" occurred executing fwrite for out/pack.mvf"},
        fault_case{"ReturnToEnd",
                   {set_op, 2, ENOENT, short_count},
                   step::finish,
                   "Error \"No such file or directory\" occurred executing fsetpos (2) for "
                   "out/pack.mvf"}),
    [](const ::testing::TestParamInfo<fault_case>& param) { return param.param.name; });

// What the file holds after a failure, checked against the state each failure leaves.
TEST(PackageWriterFaultState, FillByteFailureLeavesThePlaceholders) {
    captured_messages messages;
    memory_package_stream file;
    failing_stream stream(file, {write_op, 131, ENOSPC, short_count});
    ASSERT_EQ(run_with_fault(stream), step::place);
    EXPECT_EQ(stream.writes(), 131);
    bytes expected = placeholder();
    expected.insert(expected.end(), 17, 0xE1);
    EXPECT_EQ(file.bytes, expected);
}

TEST(PackageWriterFaultState, BeginStopsAtTheFailedWrite) {
    captured_messages messages;
    memory_package_stream file;
    failing_stream stream(file, {write_op, 40, ENOSPC, indicator});
    ASSERT_EQ(run_with_fault(stream), step::begin);
    EXPECT_EQ(stream.writes(), 40);
    // The header, 38 slots, and the failed 39th slot that the stream still accepted.
    EXPECT_EQ(file.bytes.size(), 6u + 39u * 4u);
}

TEST(PackageWriterFaultState, PositionFailuresLeaveThePlaceholdersUntouched) {
    for (const stream_fault fault : {stream_fault{get_op, 2, ENOENT, short_count},
                                     stream_fault{set_op, 1, ENOENT, short_count}}) {
        captured_messages messages;
        memory_package_stream file;
        failing_stream stream(file, fault);
        ASSERT_EQ(run_with_fault(stream), step::finish);
        EXPECT_EQ(stream.writes(), 131); // nothing written by finish_package
        EXPECT_EQ(slice(file.bytes, 0, 518), placeholder());
    }
}

TEST(PackageWriterFaultState, RewriteFailurePartlyRewrites) {
    captured_messages messages;
    memory_package_stream file;
    // The rewritten header gets only its first 3 bytes out.
    failing_stream stream(file, {write_op, 132, ENOSPC, short_count});
    ASSERT_EQ(run_with_fault(stream), step::finish);
    EXPECT_EQ(stream.writes(), 132);
    bytes expected{0x1B, 0x45, 0x12, 0x00, 0x00, 0x00};
    expected.resize(518, 0x00);
    expected.insert(expected.end(), 17, 0xE1);
    expected.push_back(0x00);
    EXPECT_EQ(file.bytes, expected);
}

TEST(PackageWriterFaultState, ReturnToEndFailureComesAfterTheFullRewrite) {
    captured_messages messages;
    memory_package_stream file;
    failing_stream stream(file, {set_op, 2, ENOENT, short_count});
    ASSERT_EQ(run_with_fault(stream), step::finish);
    EXPECT_EQ(stream.writes(), 260);
    bytes expected{0x1B, 0x45, 0x12, 0x02, 0x00, 0x00, 0x00,
                   0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00};
    expected.resize(518, 0x00);
    expected.insert(expected.end(), 17, 0xE1);
    expected.push_back(0x00);
    EXPECT_EQ(file.bytes, expected);
}

} // namespace
} // namespace glyphpak
