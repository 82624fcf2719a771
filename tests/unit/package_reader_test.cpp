// The package reader: the two-font package worked out by hand read back field by field, a table
// of damaged packages (each rule broken once, the violation at its offset), every truncation of
// that package, and the layout warnings a reused index leaves.
#include "glyphpak/io/file_bytes.h"
#include "glyphpak/package/package_reader.h"
#include "support/test_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace glyphpak {
namespace {

using bytes = std::vector<std::uint8_t>;

// Turns spaced hex into bytes. The spaces go first and the digits are then paired, so adjacent
// string literals join without a separator: "03 30" gives 0x03, 0x30.
bytes hex(std::string_view text) {
    bytes out;
    std::string digits;
    for (const char c : text) {
        if (c != ' ') {
            digits += c;
        }
    }
    // The bound i + 1 drops an unpaired last digit instead of reading past the end, so a literal
    // with an odd number of digits comes out one byte short without any failure.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Codes 48..50 proportional, width up to 9, 3 rows; 49 not drawn: 23 bytes.
const bytes odd_block = hex("03 30 32 89"
                            "0A 00 00 00 0F 00"
                            "03 01 02 05 02"
                            "09 02 FF 00 01 01 FE 01");
// Codes 65..66 monospaced, width up to 5, 3 rows: 18 bytes.
const bytes even_block = hex("03 41 42 05 08 00 0D 00"
                             "03 01 02 05 07"
                             "04 01 03 0D 07");

// A package laid out by hand: the header, the slot table with the given values, then `payload`
// (the blocks and fill bytes as they should lie from file offset 518 on).
bytes package_of(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> slots,
                 const bytes& payload) {
    // 518 is the 6-byte header plus 128 slots of 4 bytes. The zero fill matters: a slot left at 0
    // means that its index has no font.
    bytes out(518, 0);
    out[0] = 0x1B;
    out[1] = 0x45;
    // The length counts everything after the 6-byte header, slot table included. Two fonts with 42
    // payload bytes give 512 + 42 = 554, in a file of 560 bytes.
    put_u32(out.data() + 2, static_cast<std::uint32_t>(512 + payload.size()));
    for (const auto& [index, value] : slots) {
        // Indices start at 1, so index 3 lies at 6 + 4 x 2 = 14; an index outside 1..128 would
        // write outside the table. The value counts from the start of the table at file offset 6,
        // so 512 means file offset 518.
        put_u32(out.data() + 6 + 4 * (index - 1), value);
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Joins blocks and fill bytes as given and adds no padding, so the caller places the fill byte
// that an odd-sized block needs.
bytes concat(std::initializer_list<bytes> parts) {
    bytes out;
    for (const bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// odd.txt at index 1 (offset 512), even.txt at index 3 (offset 536): 560 bytes.
bytes two_font_package() {
    // The odd block has 23 bytes, so one fill byte brings the next block to an even offset: 512 +
    // 23 + 1 = 536.
    return package_of({{1, 512}, {3, 536}}, concat({odd_block, {0x00}, even_block}));
}

// Takes the package by value, so the caller's good copy stays intact for the next case. Bytes are
// overwritten, not inserted: the size and all later offsets stay as they were, and at() throws if
// the change would run past the end.
bytes with(bytes package, std::size_t at, std::initializer_list<std::uint8_t> replacement) {
    for (const std::uint8_t b : replacement) {
        package.at(at++) = b;
    }
    return package;
}

// A violation without its sentence, so that the tables compare code, place and severity while the
// wording is checked in a test of its own.
struct found {
    violation_code code;
    std::size_t offset;
    bool warning;
    bool operator==(const found&) const = default;
};

// Lets GoogleTest print the differing entries in a readable form when two lists do not match; the
// code appears as its number in the enumeration.
std::ostream& operator<<(std::ostream& out, const found& f) {
    return out << "{code " << static_cast<int>(f.code) << ", offset " << f.offset
               << (f.warning ? ", warning}" : "}");
}

// Reads a package and reduces its violations to comparable values, kept in the order the reader
// gives them. It also checks in passing that each one comes with a sentence.
std::vector<found> violations_of(const bytes& package) {
    std::vector<found> out;
    for (const violation& v : read_package(package).violations) {
        EXPECT_FALSE(v.text.empty());
        out.push_back({v.code, v.offset, v.warning});
    }
    return out;
}

// Severity is part of the comparison, so an expected error does not match a warning with the same
// code and offset.
found error(violation_code code, std::size_t offset) {
    return {code, offset, false};
}

found warning(violation_code code, std::size_t offset) {
    return {code, offset, true};
}

// The undamaged package has to read without any violation, since the damage and truncation tests
// derive their inputs from it and expect just the effects of their own change.
TEST(PackageReader, TwoFontPackageReadsBackFieldByField) {
    const bytes package = two_font_package();
    ASSERT_EQ(package.size(), 560u);
    const package_contents contents = read_package(package);
    EXPECT_TRUE(contents.violations.empty());
    EXPECT_TRUE(contents.valid());
    // 560 bytes less the 6 of the header.
    EXPECT_EQ(contents.payload_length, 554u);
    EXPECT_EQ(contents.slots[0], 512u);
    EXPECT_EQ(contents.slots[1], 0u);
    EXPECT_EQ(contents.slots[2], 536u);
    ASSERT_EQ(contents.fonts.size(), 2u);
    EXPECT_EQ(contents.font(2), nullptr);

    const package_font* odd = contents.font(1);
    ASSERT_NE(odd, nullptr);
    ASSERT_TRUE(odd->valid);
    // File offsets, unlike the slot values: slot 512 plus the 6 header bytes.
    EXPECT_EQ(odd->position, 518u);
    EXPECT_EQ(odd->size, 23u);
    const font_view view = odd->view();
    EXPECT_EQ(view.height(), 3u);
    EXPECT_EQ(view.first(), 48u);
    EXPECT_EQ(view.last(), 50u);
    EXPECT_EQ(view.max_width(), 9u);
    EXPECT_TRUE(view.proportional());
    // Code 49 has offset 0 in the block's table, which marks a code inside the range as not drawn.
    EXPECT_FALSE(view.glyph(49).has_value());
    const auto zero = view.glyph(48);
    ASSERT_TRUE(zero.has_value());
    EXPECT_EQ(zero->width, 3u);
    // ".#." / "#.#" / ".#."
    EXPECT_FALSE(zero->pixel(0, 0));
    // pixel takes column, then row, and the lowest bit is the leftmost pixel: the first row byte
    // 02 has only bit 1 set, so only column 1 is on.
    EXPECT_TRUE(zero->pixel(1, 0));
    EXPECT_TRUE(zero->pixel(0, 1));
    EXPECT_FALSE(zero->pixel(1, 1));
    const auto two = view.glyph(50);
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->width, 9u);
    EXPECT_EQ(two->bytes_per_row, 2u);
    // "########." / "#.......#" / ".########"
    EXPECT_FALSE(two->pixel(8, 0));
    // Column 8 is bit 0 of a row's second byte. The rows are FF 00, 01 01 and FE 01, so it is off
    // in the first and on in the other two.
    EXPECT_TRUE(two->pixel(8, 1));
    EXPECT_FALSE(two->pixel(0, 2));
    EXPECT_TRUE(two->pixel(8, 2));

    const package_font* even = contents.font(3);
    ASSERT_NE(even, nullptr);
    ASSERT_TRUE(even->valid);
    EXPECT_EQ(even->position, 542u);
    EXPECT_EQ(even->size, 18u);
    EXPECT_FALSE(even->view().proportional());
    EXPECT_EQ(even->view().glyph(66)->width, 4u);
}

// A block whose last record runs past 65,536 bytes: height 100, 41 codes of width 127 (16 bytes a
// row, 1,602 bytes a record) from offset 86; record 40 starts at 86 + 40 x 1,602 = 64,166 and
// would end at 65,768.
bytes oversized_block() {
    // 86 is the 4-byte header plus 41 two-byte offsets. A record is a width byte, a bytes-per-row
    // byte and 100 rows of 16 bytes, 1,602 in all.
    bytes block(86 + 41 * 1602, 0);
    block[0] = 100;
    block[1] = 0;
    block[2] = 40;
    block[3] = 127;
    for (std::size_t k = 0; k <= 40; ++k) {
        const std::size_t record = 86 + k * 1602;
        // Offsets are 16 bits wide. The last record starts at 64,166, which still fits, so only
        // its end passes the limit and the size rule is the one that is hit.
        if (record <= 0xFFFF) {
            put_u16(block.data() + 4 + 2 * k, record);
        }
        // 127 pixels need 16 bytes a row. Together with rows left at zero this keeps the records
        // free of width and ink violations that would hide the one wanted.
        block[record] = 127;
        block[record + 1] = 16;
    }
    return block;
}

// The expected list is complete and in order: one violation too many, or two swapped, fails the
// case. An empty list means that the package must pass.
struct damaged_case {
    const char* name;
    bytes package;
    std::vector<found> expected;
};

// Offsets to use when changing a case: the odd block has its header at 518, offset table at 522,
// records at 528 and 533 and fill byte at 541; the even block has its header at 542, table at 546
// and records at 550 and 555. Slot 1 is at 6 and slot 3 at 14.
std::vector<damaged_case> damaged_cases() {
    using vc = violation_code;
    const bytes good = two_font_package();
    // A one-code font whose record belongs at 6, stored at 7 after a stray byte.
    const bytes gap_block = hex("01 41 41 01 07 00 00 01 01 01");
    // Two 3-byte records, the second stored at 10 though the first ends at 11.
    const bytes overlap_block = hex("01 41 42 01 08 00 0A 00 01 01 01 01 01");
    // A 3-pixel glyph stored with 2 bytes a row, the second holding a pixel.
    const bytes wide_rows_block = hex("01 41 41 03 06 00 03 02 00 01");
    bytes trailing = good;
    trailing.insert(trailing.end(), {0x00, 0x00});
    // The stated length must grow with the two added bytes, 562 - 6 = 556; otherwise a length
    // mismatch would be reported too.
    put_u32(trailing.data() + 2, 556);
    // Numbers are little-endian, so a one-byte change alters the low byte: slot 3 holds 18 02
    // (536), 0x19 makes it 537, 0x2A makes it 554, which is the payload length and so just past
    // the end, and 0x28 makes it 552, file offset 558 with two bytes left. Byte 521 holds the
    // proportional flag 0x80 and the maximum width, so 0x80 is width 0 and 0x88 width 8. Cases
    // that move slot 3 leave the even block unreached, yet expect only the error and no layout
    // warning.
    return {
        {"first magic byte", with(good, 0, {0x00}), {error(vc::bad_magic, 0)}},
        {"second magic byte", with(good, 1, {0x46}), {error(vc::bad_magic, 1)}},
        {"payload length", with(good, 2, {0x2B}), {error(vc::payload_length_mismatch, 2)}},
        {"odd slot", with(good, 14, {0x19}), {error(vc::slot_odd, 14)}},
        {"slot inside the table", with(good, 14, {0xFE, 0x01}), {error(vc::slot_inside_table, 14)}},
        {"slot at the end of the payload",
         with(good, 14, {0x2A}),
         {error(vc::slot_outside_payload, 14)}},
        {"slot far past the payload",
         with(good, 14, {0x00, 0x00, 0x00, 0x80}),
         {error(vc::slot_outside_payload, 14)}},
        {"block two bytes before the end",
         with(good, 14, {0x28}),
         {error(vc::font_header_cut_off, 558)}},
        {"height 0", with(good, 518, {0x00}), {error(vc::height_out_of_range, 518)}},
        {"height 101", with(good, 518, {0x65}), {error(vc::height_out_of_range, 518)}},
        {"first above last", with(good, 519, {0x33}), {error(vc::first_after_last, 519)}},
        {"maximum width 0", with(good, 521, {0x80}), {error(vc::max_width_out_of_range, 521)}},
        {"glyph wider than the maximum",
         with(good, 521, {0x88}),
         {error(vc::width_out_of_range, 533)}},
        {"width 0", with(good, 528, {0x00}), {error(vc::width_out_of_range, 528)}},
        {"offset into the offset table",
         with(good, 522, {0x04}),
         {error(vc::offset_into_table, 522)}},
        {"offset not ascending", with(good, 526, {0x0A}), {error(vc::offset_not_ascending, 526)}},
        {"gap between records", package_of({{1, 512}}, gap_block), {error(vc::glyph_gap, 522)}},
        {"overlapping records",
         package_of({{1, 512}}, concat({overlap_block, {0x00}})),
         {error(vc::glyph_overlap, 524)}},
        {"glyph offset past the end of the file",
         with(good, 526, {0xF0, 0x00}),
         {error(vc::glyph_gap, 526), error(vc::glyph_cut_off, 526)}},
        {"bytes per row", with(good, 534, {0x01}), {error(vc::bytes_per_row_wrong, 534)}},
        {"ink beyond the width", with(good, 552, {0x0A}), {error(vc::ink_beyond_width, 552)}},
        {"ink beyond a 9-pixel row", with(good, 538, {0x03}), {error(vc::ink_beyond_width, 538)}},
        {"ink in a surplus byte of a row",
         package_of({{1, 512}}, wide_rows_block),
         {error(vc::bytes_per_row_wrong, 525), error(vc::ink_beyond_width, 527)}},
        {"fill byte not zero", with(good, 541, {0x01}), {error(vc::fill_byte_not_zero, 541)}},
        {"fill byte missing",
         package_of({{1, 512}}, odd_block),
         {error(vc::fill_byte_missing, 541)}},
        {"block past 65,536 bytes",
         package_of({{1, 512}}, oversized_block()),
         {error(vc::block_too_large, 518 + 64166)}},
        {"reused index",
         package_of({{1, 530}}, concat({even_block, even_block})),
         {warning(vc::bytes_unreached, 518)}},
        {"two slots, one block",
         package_of({{1, 512}, {2, 512}}, even_block),
         {warning(vc::blocks_overlap, 518)}},
        {"bytes after the last block", trailing, {warning(vc::bytes_unreached, 560)}},
        {"empty file", {}, {error(vc::header_cut_off, 0)}},
        {"slot table only", package_of({}, {}), {}},
    };
}

TEST(PackageReader, EachRuleBrokenOnceGivesItsViolation) {
    for (const damaged_case& c : damaged_cases()) {
        // Names the case in a failure, since all of them share the one comparison below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(violations_of(c.package), c.expected);
    }
}

TEST(PackageReader, BrokenBlocksGetNoView) {
    // 0x0A sets bit 3 in a row of a 3-pixel glyph of the second font. The first font must stay
    // usable: a violation in one block does not spoil another.
    const package_contents contents = read_package(with(two_font_package(), 552, {0x0A}));
    EXPECT_FALSE(contents.valid());
    EXPECT_TRUE(contents.font(1)->valid);
    // A font with a broken block keeps its entry, so font() is not null for it; callers have to
    // look at valid before they use the block or its view.
    EXPECT_FALSE(contents.font(3)->valid);
    EXPECT_TRUE(contents.font(3)->block.empty());
    EXPECT_EQ(contents.font(3)->size, 0u);
}

TEST(PackageReader, SentencesNameTheFontCodeAndValues) {
    const package_contents contents = read_package(with(two_font_package(), 534, {0x01}));
    ASSERT_EQ(contents.violations.size(), 1u);
    EXPECT_EQ(contents.violations[0].text,
              "index 1: code 50: 1 bytes per row, but the width 9 needs 2");
    // at(0) throws if the reader finds nothing, so the test fails cleanly instead of reading from
    // an empty list.
    EXPECT_EQ(read_package(with(two_font_package(), 1, {0x46})).violations.at(0).text,
              "the file starts with 1B 46, not with 1B 45");
    EXPECT_EQ(read_package(with(two_font_package(), 541, {0xA0})).violations.at(0).text,
              "index 1: the fill byte after the odd block is A0, not 00");
    // Both blocks are 18 bytes long and the slot points at the second, 512 + 18 = 530, as if index
    // 1 had been written twice. The first lies at 518 to 535 with no slot leading to it.
    const package_contents reused =
        read_package(package_of({{1, 530}}, concat({even_block, even_block})));
    ASSERT_EQ(reused.violations.size(), 1u);
    EXPECT_EQ(reused.violations[0].text, "bytes 518 to 535 (18 bytes) are reached by no slot");
    // Warnings leave the package valid; only errors make valid() false.
    EXPECT_TRUE(reused.valid());
    EXPECT_EQ(reused.warning_count(), 1u);
}

// What the reader must find in the first `length` bytes of the 560-byte package, worked out from
// its layout: the block of index 1 at 518 (header, table at 522, records at 528 and 533, fill
// byte at 541) and that of index 3 at 542 (table at 546, records at 550 and 555).
std::vector<found> truncation_expected(std::size_t length) {
    using vc = violation_code;
    // Without a whole header there is neither a length nor a slot to judge, so this is the only
    // violation.
    if (length < 6) {
        return {error(vc::header_cut_off, 0)};
    }
    // The header still states 554 bytes, so each package cut after it disagrees with its stated
    // length, whatever else is found.
    std::vector<found> out{error(vc::payload_length_mismatch, 2)};
    // With an incomplete slot table no block is looked at, not even one whose slot is still there.
    if (length < 518) {
        out.push_back(error(vc::slot_table_cut_off, 6));
        return out;
    }
    // Gives the violation if the structure ending at block_end does not fit. The chains below ask
    // in ascending order, so the first structure cut off wins: at length 530 the header and table
    // of index 1 fit, and the record at 528, which needs 533, is reported.
    const auto cut = [&](std::size_t at, std::size_t block_end, violation_code code) {
        return length < block_end ? std::optional<found>(error(code, at)) : std::nullopt;
    };
    // Index 1, slot at 6: the first structure that does not fit in `length` bytes.
    if (length == 518) {
        // With no byte of the block left, the slot value 512 equals the remaining payload, so the
        // slot at 6 is reported and not the block at 518.
        out.push_back(error(vc::slot_outside_payload, 6));
    } else if (auto f = cut(518, 522, vc::font_header_cut_off)) {
        out.push_back(*f);
    } else if (auto f2 = cut(522, 528, vc::offset_table_cut_off)) {
        out.push_back(*f2);
    } else if (auto f3 = cut(528, 533, vc::glyph_cut_off)) {
        out.push_back(*f3);
    } else if (auto f4 = cut(533, 541, vc::glyph_cut_off)) {
        out.push_back(*f4);
    } else if (length == 541) {
        // The block itself is complete here and only its fill byte is gone. From 542 on, index 1
        // has nothing to report.
        out.push_back(error(vc::fill_byte_missing, 541));
    }
    // Index 3, slot at 14.
    if (length <= 542) {
        // The two fonts are judged independently, so a cut inside the first block also puts the
        // second slot outside the payload.
        out.push_back(error(vc::slot_outside_payload, 14));
    } else if (auto f = cut(542, 546, vc::font_header_cut_off)) {
        out.push_back(*f);
    } else if (auto f2 = cut(546, 550, vc::offset_table_cut_off)) {
        out.push_back(*f2);
    } else if (auto f3 = cut(550, 555, vc::glyph_cut_off)) {
        out.push_back(*f3);
    } else if (auto f4 = cut(555, 560, vc::glyph_cut_off)) {
        out.push_back(*f4);
    }
    // The reader's list is ordered by file offset, not by font. At length 530 the entries arise as
    // 2, 528, 14 and must be compared as 2, 14, 528.
    std::stable_sort(out.begin(), out.end(),
                     [](const found& a, const found& b) { return a.offset < b.offset; });
    return out;
}

TEST(PackageReader, EveryTruncationIsFoundWhereTheBytesRunOut) {
    const bytes good = two_font_package();
    // The full length is left out: the whole package has no violation, while the expectation
    // always includes a length mismatch.
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        // An exact-size copy, so that a read past the end is caught by the sanitizers.
        const bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(violations_of(cut), truncation_expected(length));
    }
}

// check_block takes the block, the file offset to report it at, the font index and the list it
// appends to. It returns the block's size, or 0 if a rule is broken.
TEST(PackageReader, CheckBlockOnItsOwnGivesTheSize) {
    std::vector<violation> out;
    EXPECT_EQ(check_block(odd_block, 0, 1, out), 23u);
    EXPECT_EQ(check_block(even_block, 0, 3, out), 18u);
    EXPECT_TRUE(out.empty());
    // 0x88 lowers the maximum width to 8, below the 9 pixels of code 50. Its record starts at byte
    // 15 of the block, so with base 100 the violation lies at 115.
    const bytes bad = with(odd_block, 3, {0x88});
    EXPECT_EQ(check_block(bad, 100, 1, out), 0u);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].offset, 115u);
}

TEST(FileBytes, ReadsTheWholeFileOrSaysWhy) {
    const testing::scratch_dir dir;
    std::string big(200000, 'x');
    // A last byte that differs from the rest shows that the end of the file really arrived, which
    // the size alone would not.
    big[199999] = 'y';
    const std::string path = dir.write("big.bin", big);
    file_bytes read = read_file_bytes(path, largest_package_size);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.bytes.size(), 200000u);
    EXPECT_EQ(read.bytes[199999], 'y');

    // Moved, the bytes stay where they are.
    const std::uint8_t* first = read.bytes.data();
    // The target already holds a file's bytes, so the move assignment is tested on an object that
    // has contents to replace.
    file_bytes moved = read_file_bytes(path, largest_package_size);
    moved = std::move(read);
    // The same address proves that the buffer was handed over and not copied, so pointers into the
    // bytes survive the move.
    EXPECT_EQ(moved.bytes.data(), first);
    EXPECT_EQ(moved.bytes.size(), 200000u);
    EXPECT_EQ(moved.bytes[199998], 'x');
    EXPECT_TRUE(read.bytes.empty());

    // An empty file is a success with no bytes, so callers must tell failure by ok and not by an
    // empty result.
    const file_bytes empty = read_file_bytes(dir.write("empty.bin", ""), largest_package_size);
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.bytes.empty());

    const file_bytes missing =
        read_file_bytes((dir.path() / "missing.pak").string(), largest_package_size);
    EXPECT_FALSE(missing.ok);
    // The name of the C call and its error number travel together, enough for a message that says
    // what failed and why.
    EXPECT_STREQ(missing.failed_call, "fopen");
    EXPECT_EQ(missing.error_number, ENOENT);
}

TEST(FileBytes, StopsPastTheLargestSize) {
    const testing::scratch_dir dir;
    const std::string path = dir.write("long.bin", std::string(1001, 'x'));
    const file_bytes past = read_file_bytes(path, 1000);
    EXPECT_FALSE(past.ok);
    // Passing the limit is not a failed call: limit_passed holds the limit, failed_call stays
    // null, and none of the bytes read are handed out.
    EXPECT_EQ(past.limit_passed, 1000u);
    EXPECT_EQ(past.failed_call, nullptr);
    EXPECT_TRUE(past.bytes.empty());
    // The limit is inclusive: a file of exactly 1,001 bytes passes with 1001, and limit_passed
    // stays 0.
    const file_bytes at = read_file_bytes(path, 1001);
    EXPECT_TRUE(at.ok);
    EXPECT_EQ(at.limit_passed, 0u);
    EXPECT_EQ(at.bytes.size(), 1001u);
    // The largest package: 6 + 512 + 128 blocks of 65,536 bytes and a fill byte each.
    EXPECT_EQ(largest_package_size, 8389254u);
#ifndef _WIN32
    // An endless device has no size to ask: it is read until it passes the limit.
    const file_bytes endless = read_file_bytes("/dev/zero", 1000);
    EXPECT_FALSE(endless.ok);
    EXPECT_EQ(endless.limit_passed, 1000u);
#endif
}

TEST(FileBytes, RegularFilesOnlyRefusesAFifoWithoutWaitingOnIt) {
    const testing::scratch_dir dir;
    const std::string path = dir.write("font.txt", "; a definition\n");
    // The mode must not change anything for an ordinary file, so the plain case comes first.
    const file_bytes read = read_file_bytes(path, 100, file_kind::regular_only);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), "; a definition\n");
    EXPECT_FALSE(read.not_regular);
#ifndef _WIN32
    // Opened for reading without that mode, a FIFO with no writer would wait for ever.
    const std::string fifo = (dir.path() / "fifo").string();
    // An assertion that stops the test, because without the FIFO the read below would only find a
    // missing file.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const file_bytes refused = read_file_bytes(fifo, 100, file_kind::regular_only);
    EXPECT_FALSE(refused.ok);
    // The refusal has its own flag and names no failed call, so it can be told from an error of
    // the system.
    EXPECT_TRUE(refused.not_regular);
    EXPECT_EQ(refused.failed_call, nullptr);
    // A character device is refused by the same rule, and before the limit matters.
    const file_bytes device = read_file_bytes("/dev/zero", 100, file_kind::regular_only);
    EXPECT_TRUE(device.not_regular);
#endif
    const file_bytes missing =
        read_file_bytes((dir.path() / "none.txt").string(), 100, file_kind::regular_only);
    // A missing file is reported as an ordinary open error, not as a file of another kind.
    EXPECT_FALSE(missing.not_regular);
    EXPECT_EQ(missing.error_number, ENOENT);
}

} // namespace
} // namespace glyphpak
