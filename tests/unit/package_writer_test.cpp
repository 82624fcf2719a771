// The package writer: byte-exact packages from hand-worked figures, the reused-index warning, the
// 4 GiB refusal, every failure message in its place through a stream that fails on demand, what
// the file holds after each failure, and that the header never claims bytes the file lacks.
#include "glyphpak/io/memory_package_stream.h"
#include "glyphpak/log/collecting_reporter.h"
#include "glyphpak/package/layout.h"
#include "glyphpak/package/package_writer.h"
#include "support/failing_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace glyphpak {
namespace {

using bytes = std::vector<unsigned char>;
using testing::failing_stream;
using testing::stream_fault;
using testing::stream_operation;
using testing::write_failure;

constexpr char package_path[] = "out/pack.mvf";

bytes slice(const bytes& all, std::size_t from, std::size_t count) {
    return bytes(all.begin() + static_cast<std::ptrdiff_t>(from),
                 all.begin() + static_cast<std::ptrdiff_t>(from + count));
}

font_view view_of(const bytes& block) {
    return font_view{{block.data(), block.size()}};
}

// `head`, then zeros up to 518 bytes: a header and its slot table.
bytes header_and_slots(const bytes& head) {
    bytes out(518, 0x00);
    std::copy(head.begin(), head.end(), out.begin());
    return out;
}

// The placeholder: 1B 45, a zero length and 128 zero slots.
bytes placeholder() {
    return header_and_slots({0x1B, 0x45, 0x00, 0x00, 0x00, 0x00});
}

// ---- Placement -------------------------------------------------------------------------------

struct placed_block {
    std::uint32_t index;
    std::size_t size;
    unsigned char fill; // every byte of the block
};

struct placement_case {
    const char* name;
    std::vector<placed_block> blocks;
    bytes header;                         // the finished header
    std::map<std::uint32_t, bytes> slots; // index -> its slot's 4 bytes; every other slot is 0
    std::vector<std::string> messages;
};

void PrintTo(const placement_case& c, std::ostream* out) {
    *out << c.name;
}

class PackagePlacement : public ::testing::TestWithParam<placement_case> {};

TEST_P(PackagePlacement, GivesTheWorkedBytes) {
    const placement_case& c = GetParam();
    collecting_reporter messages;
    memory_package_stream stream;
    package_writer writer;
    ASSERT_TRUE(begin_package(writer, stream, package_path, messages));
    EXPECT_EQ(stream.bytes, placeholder());
    EXPECT_EQ(writer.payload_length, 512u);
    // The payload after the slots: each block, followed by a 00 when its size is odd.
    bytes payload;
    for (const placed_block& b : c.blocks) {
        const bytes block(b.size, b.fill);
        ASSERT_EQ(place_font(writer, b.index, view_of(block), {"fonts.lst", 7}),
                  place_result::placed);
        payload.insert(payload.end(), block.begin(), block.end());
        if (b.size % 2 == 1) {
            payload.push_back(0x00);
        }
    }
    ASSERT_TRUE(finish_package(writer));

    bytes expected = header_and_slots(c.header);
    for (const auto& [index, slot] : c.slots) {
        std::copy(slot.begin(), slot.end(), expected.begin() + 6 + 4 * (index - 1));
    }
    expected.insert(expected.end(), payload.begin(), payload.end());
    EXPECT_EQ(stream.bytes, expected);
    EXPECT_EQ(writer.payload_length, stream.bytes.size() - 6);
    EXPECT_EQ(writer.fonts_placed, c.blocks.size());
    EXPECT_EQ(messages.texts(), c.messages);
    for (const collected_message& message : messages.messages) {
        // The reuse warning is placed at the list line that named the font.
        EXPECT_EQ(message.severity, message_severity::warning);
        EXPECT_EQ(message.file, "fonts.lst");
        EXPECT_EQ(message.line, 7u);
    }

    // Finished, the stream is back at its end: the next write appends.
    const unsigned char more = 0x55;
    stream.write(&more, 1);
    EXPECT_EQ(stream.bytes.size(), expected.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PackagePlacement,
    ::testing::Values(
        placement_case{
            "EmptyListGivesThe518BytePackage", {}, {0x1B, 0x45, 0x00, 0x02, 0, 0}, {}, {}},
        // 512 + 18 = 530 = 0x212; the block starts at 512 = 0x200.
        placement_case{"OneEighteenByteBlockAtIndexOne",
                       {{1, 18, 0xA1}},
                       {0x1B, 0x45, 0x12, 0x02, 0, 0},
                       {{1, {0x00, 0x02, 0x00, 0x00}}},
                       {}},
        // 17 + 1 fill byte: the next block starts at 530; 512 + 18 + 18 = 548 = 0x224.
        placement_case{"OddBlockIsPaddedAndTheNextStartsEven",
                       {{3, 17, 0xB1}, {4, 18, 0xB2}},
                       {0x1B, 0x45, 0x24, 0x02, 0, 0},
                       {{3, {0x00, 0x02, 0x00, 0x00}}, {4, {0x12, 0x02, 0x00, 0x00}}},
                       {}},
        placement_case{"IndexOneHundredTwentyEightUsesTheLastSlot",
                       {{128, 18, 0xC1}},
                       {0x1B, 0x45, 0x12, 0x02, 0, 0},
                       {{128, {0x00, 0x02, 0x00, 0x00}}},
                       {}},
        // The slot points to the second block at 530; the first stays unreferenced at 512.
        placement_case{
            "ReusedIndexWarnsAndTheFirstBlockStillCounts",
            {{5, 18, 0xD1}, {5, 20, 0xD2}},
            {0x1B, 0x45, 0x26, 0x02, 0, 0},
            {{5, {0x12, 0x02, 0x00, 0x00}}},
            {"Warning: font index 5 has been reused - original font will be overwritten"}}),
    [](const ::testing::TestParamInfo<placement_case>& param) { return param.param.name; });

// ---- The 4 GiB limit -------------------------------------------------------------------------

struct fit_case {
    const char* name;
    std::uint32_t payload_length;
    std::uint64_t block_size;
    bool fits;
};

void PrintTo(const fit_case& c, std::ostream* out) {
    *out << c.name;
}

constexpr std::uint32_t max_u32 = std::numeric_limits<std::uint32_t>::max();

class PackageLimit : public ::testing::TestWithParam<fit_case> {};

TEST_P(PackageLimit, RefusesAPayloadPastFourGibibytes) {
    const fit_case& c = GetParam();
    EXPECT_EQ(block_fits(c.payload_length, c.block_size), c.fits);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PackageLimit,
    ::testing::Values(fit_case{"EndsAtTheLargestLength", max_u32 - 12, 12, true},
                      fit_case{"OddSizeAndItsFillByteEndThere", max_u32 - 12, 11, true},
                      fit_case{"FillBytePassesIt", max_u32 - 11, 11, false},
                      fit_case{"BlockPassesIt", max_u32 - 10, 12, false},
                      // Padded in 32 bits, this size would wrap to 0.
                      fit_case{"OddSizeWhosePaddingWraps", 512, max_u32, false}),
    [](const ::testing::TestParamInfo<fit_case>& param) { return param.param.name; });

TEST(PackageLimitPlacement, RefusedBlockIsNotWrittenNorCounted) {
    for (const std::uint32_t payload_length : {max_u32 - 12, max_u32 - 11}) {
        SCOPED_TRACE(payload_length);
        collecting_reporter messages;
        memory_package_stream stream;
        package_writer writer;
        ASSERT_TRUE(begin_package(writer, stream, package_path, messages));
        writer.payload_length = payload_length;
        const bytes block(11, 0x99);
        const bool fits = payload_length == max_u32 - 12;
        EXPECT_EQ(place_font(writer, 9, view_of(block)),
                  fits ? place_result::placed : place_result::too_large);
        if (fits) {
            EXPECT_TRUE(messages.messages.empty());
            EXPECT_EQ(writer.slots[8], payload_length);
            EXPECT_EQ(writer.payload_length, max_u32);
            EXPECT_EQ(writer.fonts_placed, 1u);
            EXPECT_EQ(stream.bytes.size(), 518u + 12u);
        } else {
            EXPECT_EQ(messages.texts(),
                      std::vector<std::string>{"Error \"package would pass 4 GiB\" occurred "
                                               "placing font index 9 in out/pack.mvf"});
            EXPECT_EQ(writer.slots[8], 0u);
            EXPECT_EQ(writer.payload_length, payload_length);
            EXPECT_EQ(writer.fonts_placed, 0u);
            EXPECT_EQ(stream.bytes.size(), 518u);
        }
    }
}

// ---- Faults ----------------------------------------------------------------------------------

// One run of the writer as the driver makes it, over a stream with one fault: begin, a 17-byte
// block at index 2 (so a fill byte follows it), finish, also after a failed block. The calls are
// numbered: writes 1 the header and 2 to 129 the slots, flush 1; write 130 the block, 131 the
// fill byte, flush 2; get_position 2, set_position 1, write 132 the rewritten header and 133 to
// 260 the slots, set_position 2, flush 3.
enum class step { begin, place, finish, none };

struct run_outcome {
    step failed = step::none;
    bool finished = false;
    package_writer writer;
};

const bytes block_e1(17, 0xE1);

run_outcome run_with_fault(failing_stream& stream, reporter& out) {
    run_outcome run;
    if (!begin_package(run.writer, stream, package_path, out)) {
        run.failed = step::begin;
        stream.close();
        return run;
    }
    switch (place_font(run.writer, 2, view_of(block_e1))) {
    case place_result::placed:
        break;
    case place_result::write_failed:
        run.failed = step::place;
        break;
    case place_result::too_large:
        ADD_FAILURE() << "refused as too large";
        return run;
    }
    run.finished = finish_package(run.writer);
    if (!run.finished) {
        run.failed = step::finish;
    }
    stream.close();
    return run;
}

constexpr auto write_op = stream_operation::write;
constexpr auto flush_op = stream_operation::flush;
constexpr auto get_op = stream_operation::get_position;
constexpr auto set_op = stream_operation::set_position;
constexpr auto short_count = write_failure::short_count;
constexpr auto indicator = write_failure::error_indicator;

struct fault_case {
    const char* name;
    stream_fault fault;
    step fails_in;
    std::string message;
};

void PrintTo(const fault_case& c, std::ostream* out) {
    *out << c.name;
}

class PackageWriterFault : public ::testing::TestWithParam<fault_case> {};

TEST_P(PackageWriterFault, ReportsOnceInItsPlace) {
    const fault_case& c = GetParam();
    collecting_reporter messages;
    memory_package_stream file;
    failing_stream stream(file, c.fault);
    const run_outcome run = run_with_fault(stream, messages);
    EXPECT_EQ(run.failed, c.fails_in);
    // A failed block is charged to its font; the package is still finished.
    EXPECT_EQ(run.finished, c.fails_in == step::place);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{c.message});
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].severity, message_severity::error);
    EXPECT_EQ(messages.messages[0].file, package_path);
    EXPECT_EQ(messages.messages[0].line, 0u);
}

constexpr char no_space[] =
    "Error \"No space left on device\" occurred executing fwrite for out/pack.mvf";

INSTANTIATE_TEST_SUITE_P(
    Table, PackageWriterFault,
    ::testing::Values(
        fault_case{"StartPosition",
                   {get_op, 1, EACCES, short_count},
                   step::begin,
                   "Error \"Permission denied\" occurred executing fgetpos (1) for out/pack.mvf"},
        fault_case{
            "PlaceholderHeaderShort", {write_op, 1, ENOSPC, short_count}, step::begin, no_space},
        fault_case{
            "PlaceholderHeaderIndicator", {write_op, 1, ENOSPC, indicator}, step::begin, no_space},
        fault_case{
            "PlaceholderLastSlot", {write_op, 129, ENOSPC, short_count}, step::begin, no_space},
        fault_case{"PlaceholderFlush", {flush_op, 1, ENOSPC, short_count}, step::begin, no_space},
        fault_case{"Block", {write_op, 130, ENOSPC, short_count}, step::place, no_space},
        fault_case{"BlockIndicator", {write_op, 130, ENOSPC, indicator}, step::place, no_space},
        fault_case{"FillByte", {write_op, 131, ENOSPC, short_count}, step::place, no_space},
        fault_case{"FillByteIndicator",
                   {write_op, 131, EACCES, indicator},
                   step::place,
                   "Error \"Permission denied\" occurred executing fwrite for out/pack.mvf"},
        fault_case{"BlockFlush", {flush_op, 2, ENOSPC, short_count}, step::place, no_space},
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
        fault_case{"RewrittenHeader", {write_op, 132, ENOSPC, short_count}, step::finish, no_space},
        fault_case{"RewrittenFirstSlotIndicator",
                   {write_op, 133, ENOSPC, indicator},
                   step::finish,
                   no_space},
        fault_case{"RewrittenLastSlot",
                   {write_op, 260, EACCES, short_count},
                   step::finish,
                   "Error \"Permission denied\" occurred executing fwrite for out/pack.mvf"},
        fault_case{"ReturnToEnd",
                   {set_op, 2, ENOENT, short_count},
                   step::finish,
                   "Error \"No such file or directory\" occurred executing fsetpos (2) for "
                   "out/pack.mvf"},
        fault_case{"FinalFlush", {flush_op, 3, ENOSPC, short_count}, step::finish, no_space},
        fault_case{"Cut",
                   {stream_operation::cut, 1, EIO, short_count},
                   step::finish,
                   "Error \"Input/output error\" occurred executing fwrite for out/pack.mvf"}),
    [](const ::testing::TestParamInfo<fault_case>& param) { return param.param.name; });

// What the file holds after a failure (and the close that hands over what the stream held).
struct fault_state_case {
    const char* name;
    stream_fault fault;
    int writes; // write calls made
    bytes file;
};

void PrintTo(const fault_state_case& c, std::ostream* out) {
    *out << c.name;
}

// The package as finished with no font: payload length 512.
bytes finished_empty() {
    return header_and_slots({0x1B, 0x45, 0x00, 0x02, 0x00, 0x00});
}

bytes join(bytes head, const bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The placeholders of begin_package written up to and including slot `slots`.
bytes placeholder_prefix(std::size_t slots) {
    return slice(placeholder(), 0, 6 + 4 * slots);
}

// The package finished with the block at index 2: payload 512 + 18 = 0x212.
bytes finished_with_block() {
    bytes out = header_and_slots(
        {0x1B, 0x45, 0x12, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00});
    out.insert(out.end(), block_e1.begin(), block_e1.end());
    out.push_back(0x00);
    return out;
}

class PackageWriterFaultState : public ::testing::TestWithParam<fault_state_case> {};

TEST_P(PackageWriterFaultState, LeavesTheWorkedBytes) {
    const fault_state_case& c = GetParam();
    collecting_reporter messages;
    memory_package_stream file;
    failing_stream stream(file, c.fault);
    run_with_fault(stream, messages);
    EXPECT_EQ(stream.writes(), c.writes);
    EXPECT_EQ(file.bytes, c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PackageWriterFaultState,
    ::testing::Values(
        // The header, 38 slots, and the failed 39th slot that the stream still accepted.
        fault_state_case{"BeginStopsAtTheFailedWrite",
                         {write_op, 40, ENOSPC, indicator},
                         40,
                         placeholder_prefix(39)},
        // Half of the 518 held bytes reach the file.
        fault_state_case{"PlaceholderFlushKeepsHalf",
                         {flush_op, 1, ENOSPC, short_count},
                         129,
                         slice(placeholder(), 0, 259)},
        // The fill byte's own flush fails: half of the 18 held bytes (9 of the block) reach the
        // file, and the package is finished without the font and cut after its slot table, so
        // that its size is 6 + the payload length again.
        fault_state_case{"FillByteFailureFinishesWithoutTheFont",
                         {write_op, 131, ENOSPC, short_count},
                         260,
                         finished_empty()},
        fault_state_case{"BlockFlushFailureFinishesWithoutTheFont",
                         {flush_op, 2, ENOSPC, short_count},
                         260,
                         finished_empty()},

        fault_state_case{"EndPositionFailureLeavesThePlaceholders",
                         {get_op, 2, ENOENT, short_count},
                         131,
                         join(join(placeholder(), block_e1), {0x00})},
        fault_state_case{"ReturnToStartFailureLeavesThePlaceholders",
                         {set_op, 1, ENOENT, short_count},
                         131,
                         join(join(placeholder(), block_e1), {0x00})},
        // The rewritten header gets only its first 3 bytes out: 1B 45 12.
        fault_state_case{
            "RewriteFailurePartlyRewrites",
            {write_op, 132, ENOSPC, short_count},
            132,
            join(join(join(bytes{0x1B, 0x45, 0x12}, slice(placeholder(), 3, 515)), block_e1),
                 {0x00})},
        // The rewrite was held when the return to the end failed; the close hands it over.
        fault_state_case{"ReturnToEndFailureComesAfterTheFullRewrite",
                         {set_op, 2, ENOENT, short_count},
                         260,
                         finished_with_block()}),
    [](const ::testing::TestParamInfo<fault_state_case>& param) { return param.param.name; });

// ---- The header is honest after every fault --------------------------------------------------
//
// Two blocks, 17 bytes at index 2 and 18 at index 5, with a fault at every write, flush and
// position call the run makes: writes 1 to 129 and flush 1 (begin), 130, 131 and flush 2 (the
// first block), 132 and flush 3 (the second), 133 to 261 and flush 4 (finish).

const bytes block_e2(18, 0xE2);

std::vector<stream_fault> every_fault() {
    std::vector<stream_fault> faults;
    for (int nth = 1; nth <= 261; ++nth) {
        faults.push_back({write_op, nth, ENOSPC, short_count});
        faults.push_back({write_op, nth, ENOSPC, indicator});
    }
    for (int nth = 1; nth <= 4; ++nth) {
        faults.push_back({flush_op, nth, ENOSPC, short_count});
    }
    for (int nth = 1; nth <= 2; ++nth) {
        faults.push_back({get_op, nth, EIO, short_count});
        faults.push_back({set_op, nth, EIO, short_count});
    }
    faults.push_back({stream_operation::cut, 1, EIO, short_count});
    return faults;
}

TEST(PackageWriterHonesty, HeaderNeverClaimsBytesTheFileLacks) {
    for (const stream_fault& fault : every_fault()) {
        SCOPED_TRACE(::testing::Message()
                     << "operation " << static_cast<int>(fault.operation) << " call " << fault.nth
                     << (fault.how == indicator ? " (error indicator)" : " (short count)"));
        collecting_reporter messages;
        memory_package_stream file;
        failing_stream stream(file, fault);
        package_writer writer;
        bool finished = false;
        if (begin_package(writer, stream, package_path, messages)) {
            if (place_font(writer, 2, view_of(block_e1)) == place_result::placed) {
                place_font(writer, 5, view_of(block_e2));
            }
            finished = finish_package(writer);
        }
        stream.close();

        EXPECT_EQ(messages.messages.size(), 1u); // every fault is met, and reported once
        const bytes& data = file.bytes;
        if (data.size() >= package_header_size) {
            const std::uint32_t claimed = get_u32(data.data() + payload_length_position);
            EXPECT_LE(package_header_size + claimed, data.size()) << "claims " << claimed;
        }
        if (!finished) {
            continue;
        }
        // A finished package counts exactly the blocks that reached the file, whole, and ends
        // with the last of them: what a failed block left behind is cut off.
        EXPECT_EQ(get_u32(data.data() + payload_length_position), writer.payload_length);
        ASSERT_EQ(data.size(), package_header_size + writer.payload_length);
        const std::uint32_t slot_2 = get_u32(data.data() + slot_position(2));
        const std::uint32_t slot_5 = get_u32(data.data() + slot_position(5));
        EXPECT_EQ(writer.fonts_placed, (slot_2 != 0 ? 1u : 0u) + (slot_5 != 0 ? 1u : 0u));
        if (slot_2 != 0) {
            EXPECT_EQ(slot_2, 512u);
            EXPECT_EQ(slice(data, block_file_position(slot_2), 17), block_e1);
        }
        if (slot_5 != 0) {
            EXPECT_EQ(slot_5, 530u);
            EXPECT_EQ(slice(data, block_file_position(slot_5), 18), block_e2);
        }
    }
}

} // namespace
} // namespace glyphpak
