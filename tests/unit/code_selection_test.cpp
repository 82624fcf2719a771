// Choosing an import's codes: --range values, UTF-8 text and the code pages they go through;
// and the metadata lines a definition keeps.
#include "glyphpak/definition/metadata.h"
#include "glyphpak/encoding/code_pages.h"
#include "glyphpak/import/code_selection.h"
#include "glyphpak/log/collecting_reporter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace glyphpak {
namespace {

// Walks the set from code 0 upward, so the result is ascending whatever order the codes were added
// in. Expected lists compared with it have to be written in ascending order too.
std::vector<std::uint32_t> codes_of(const code_set& set) {
    std::vector<std::uint32_t> codes;
    for (std::uint32_t code = 0; code < set.size(); ++code) {
        if (set.test(code)) {
            codes.push_back(code);
        }
    }
    return codes;
}

// Runs parse_range over a table in which a row either yields a range or fails with an exact
// message. A change to the wording of a message has to be made here as well.
TEST(CodeSelection, RangeValues) {
    struct range_case {
        const char* text;
        bool ok;
        // True when the ends were written with U+, in either case, and false for plain decimal
        // codes. Later steps need the difference, because code points go through a code page.
        bool code_points;
        std::uint32_t first;
        std::uint32_t last;
        // Compared just for rows with ok false; the accepted rows leave it empty.
        const char* error;
    };
    // The refusals fall into three messages: a value that is malformed or out of limits, ends of
    // two different kinds, and an end below its start. The limits are tried on both sides: 255 is
    // accepted and 256 refused, and U+110000 is one past the last code point. A single value such
    // as 200 comes back with first and last equal.
    const range_case cases[] = {
        {"48-57", true, false, 48, 57, ""},
        {"200", true, false, 200, 200, ""},
        {"U+0410-U+044F", true, true, 0x410, 0x44F, ""},
        {"u+20ac", true, true, 0x20AC, 0x20AC, ""},
        {"0-255", true, false, 0, 255, ""},
        {"256", false, false, 0, 0,
         "--range 256: give codes 0 to 255 or code points U+0000 to U+10FFFF, as A-B or A"},
        {"U+110000", false, false, 0, 0,
         "--range U+110000: give codes 0 to 255 or code points U+0000 to U+10FFFF, as A-B or A"},
        {"0x41", false, false, 0, 0,
         "--range 0x41: give codes 0 to 255 or code points U+0000 to U+10FFFF, as A-B or A"},
        {"-5", false, false, 0, 0,
         "--range -5: give codes 0 to 255 or code points U+0000 to U+10FFFF, as A-B or A"},
        {"", false, false, 0, 0,
         "--range : give codes 0 to 255 or code points U+0000 to U+10FFFF, as A-B or A"},
        {"65-U+0042", false, false, 0, 0,
         "--range 65-U+0042: both ends must be codes or both code points"},
        {"90-65", false, false, 0, 0, "--range 90-65: the range ends below its start"},
    };
    for (const range_case& c : cases) {
        failure error;
        const auto range = parse_range(c.text, error);
        // An ASSERT, because the checks below dereference the optional. A mismatch here ends the
        // test, so the rows after it are not tried.
        ASSERT_EQ(range.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(range->code_points, c.code_points) << c.text;
            EXPECT_EQ(range->first, c.first) << c.text;
            EXPECT_EQ(range->last, c.last) << c.text;
        } else {
            EXPECT_EQ(error.text, c.error) << c.text;
            // A refusal has to carry a message id as well as its text.
            EXPECT_TRUE(error.id.has_value()) << c.text;
        }
    }
}

// decode_utf8 reports success through its result, the decoded values through the second argument
// and the place of a fault through the third. The table has a row for well-formed text of each
// length from one to four bytes, followed by the ways a sequence can be malformed.
TEST(CodeSelection, Utf8) {
    struct utf8_case {
        const char* name;
        std::string text;
        std::vector<std::uint32_t> code_points;
        // The byte offset where the faulty sequence starts, not where the fault shows. "x\xE2\x82"
        // expects 1, though the missing byte would be at 3, and "\xC3(" expects 0, though the
        // wrong byte is at 1.
        std::size_t bad; // when code_points is empty and text is not
    };
    // The overlong slash C0 AF would decode to 0x2F, which fits in one byte, so it is refused. ED
    // A0 80 would be U+D800, a surrogate, and F4 90 80 80 would be 0x110000, one past the last
    // code point.
    const utf8_case cases[] = {
        {"ASCII", "0:9", {'0', ':', '9'}, 0},
        {"two, three and four bytes",
         "\xC2\xB0\xE2\x82\xAC\xF0\x9F\x98\x80",
         {0xB0, 0x20AC, 0x1F600},
         0},
        {"a lone continuation", "A\x80", {}, 1},
        {"overlong slash", "ab\xC0\xAF", {}, 2},
        {"overlong three bytes", "\xE0\x80\x80", {}, 0},
        {"surrogate", "\xED\xA0\x80", {}, 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {}, 0},
        {"cut at the end", "x\xE2\x82", {}, 1},
        {"bad continuation", "\xC3(", {}, 0},
    };
    for (const utf8_case& c : cases) {
        std::vector<std::uint32_t> code_points;
        // No row's text is 99 bytes long, so a failure that leaves the offset unset cannot match
        // an expected value by chance.
        std::size_t bad = 99;
        const bool ok = decode_utf8(c.text, code_points, bad);
        // Success is expected exactly when the row lists code points, so a row for empty text
        // would be taken here as one that must fail.
        EXPECT_EQ(ok, !c.code_points.empty()) << c.name;
        if (ok) {
            EXPECT_EQ(code_points, c.code_points) << c.name;
        } else {
            EXPECT_EQ(bad, c.bad) << c.name;
        }
    }
}

TEST(CodeSelection, CodePagesByName) {
    ASSERT_NE(find_code_page("cp1251"), nullptr);
    // Pointers are compared: both spellings must lead to the same table object. The ASSERT above
    // rules out two nulls passing as equal.
    EXPECT_EQ(find_code_page("CP1251"), find_code_page("cp1251"));
    EXPECT_EQ(find_code_page("iso-8859-12"), nullptr); // there is no such part
    EXPECT_EQ(find_code_page("utf-8"), nullptr);
    EXPECT_STREQ(latin1().name, "latin1");
    // Worked from the code pages' published charts.
    EXPECT_EQ(find_code_page("cp1251")->code_point(0xC0), 0x0410u);
    // Code 0x98 is unassigned in cp1251, and the lookup says so with a marker value. The opposite
    // direction, code(), returns an optional instead, as the cp1252 checks below show.
    EXPECT_EQ(find_code_page("cp1251")->code_point(0x98), no_code_point);
    EXPECT_EQ(find_code_page("cp437")->code_point(0xB0), 0x2591u);
    EXPECT_EQ(find_code_page("koi8-r")->code_point(0xE1), 0x0410u);
    EXPECT_EQ(find_code_page("iso-8859-15")->code_point(0xA4), 0x20ACu);
    EXPECT_EQ(find_code_page("cp1252")->code(0x20AC), 0x80u);
    EXPECT_FALSE(find_code_page("cp1252")->code(0x0410).has_value());
}

TEST(CodeSelection, RangesAndCharactersGoThroughTheCodePage) {
    const code_page& cp1251 = *find_code_page("cp1251");
    // One selection is passed to the three calls below, and each adds to what is already there.
    code_selection selection;
    // U+0410 to U+0412 are codes 0xC0 to 0xC2 in cp1251; "7" is code 55; "€" is 0x88; "Ω" is
    // not in cp1251 and is said once though given twice.
    select_range({true, 0x410, 0x412}, cp1251, selection);
    // With the first member false the ends are codes, so 48 and 49 are expected as they stand.
    select_range({false, 48, 49}, cp1251, selection);
    collecting_reporter said;
    select_characters({'7', 0x20AC, 0x3A9, 0x3A9}, cp1251, selection, said);
    EXPECT_EQ(codes_of(selection.codes),
              (std::vector<std::uint32_t>{48, 49, 55, 0x88, 0xC0, 0xC1, 0xC2}));
    // The named set holds the codes that came from single characters, here 55 and 0x88. Codes that
    // came from the two ranges are missing from it, though they are in the full set.
    EXPECT_EQ(codes_of(selection.named), (std::vector<std::uint32_t>{55, 0x88}));
    EXPECT_EQ(said.texts(), std::vector<std::string>{"U+03A9 is not in cp1251; it is left out"});
    // A character outside the code page is a warning and not a failure; the other characters of
    // the same call are still selected.
    EXPECT_EQ(said.messages[0].severity, message_severity::warning);
}

TEST(FontMetadata, LinesBothWays) {
    const font_metadata metadata{"DejaVu Sans Book, 12 px", "cp1251", 11, {}, false};
    // The written lines have no leading "; " and no line end, while read_metadata below takes
    // whole lines with both. The order is source, encoding, ascent.
    EXPECT_EQ(metadata_comments(metadata),
              (std::vector<std::string>{"Source: DejaVu Sans Book, 12 px", "Encoding: cp1251",
                                        "Ascent: 11"}));
    const std::string lines[] = {"; Source: DejaVu Sans Book, 12 px\r\n", ";Encoding:  koi8-r \n",
                                 "; Ascent: 7\n", "; First char: 32\n"};
    const font_metadata read = read_metadata(lines);
    EXPECT_EQ(read.source, "DejaVu Sans Book, 12 px");
    EXPECT_EQ(read.encoding, "koi8-r");
    EXPECT_EQ(read.ascent, 7u);
    // Three lines that must leave nothing behind: a value that is not a number, a comment with no
    // known key, and a known key without the leading semicolon.
    const std::string odd[] = {"; Ascent: seven\n", "; a comment\n", "Ascent: 3\n"};
    EXPECT_TRUE(read_metadata(odd).empty());
}

// A value that is not a whole number gives none; of two lines of one kind, the last holds.
TEST(FontMetadata, UnitsGiveNoValueAndTheLastLineHolds) {
    const std::string with_unit[] = {"; Ascent: 12px\n"};
    EXPECT_FALSE(read_metadata(with_unit).ascent.has_value());
    const std::string twice[] = {"; Encoding: cp437\n", "; Ascent: 9\n",  "; Encoding: koi8-u\n",
                                 "; Source: a\n",       "; Ascent: 10\n", "; Source: b\n",
                                 "; Ascent: 12px\n"};
    const font_metadata read = read_metadata(twice);
    EXPECT_EQ(read.encoding, "koi8-u");
    EXPECT_EQ(read.source, "b");
    // The last Ascent line gives no value, so the one before it holds.
    EXPECT_EQ(read.ascent, 10u);
}

TEST(FontMetadata, CodePointsLine) {
    // Runs of consecutive code points are one item; the line replaces "; Encoding:".
    font_metadata dense{"Terminus", "", std::nullopt, {}, false};
    dense.code_points.from_first = {0x20, 0x21, 0x22, 0xB0, 0xC4, 0x1F600};
    EXPECT_EQ(metadata_comments(dense),
              (std::vector<std::string>{"Source: Terminus",
                                        "Code points: U+0020-U+0022 U+00B0 U+00C4 U+1F600"}));
    dense.encoding = "latin1";
    // Index 1 is where the encoding line would stand. Setting an encoding as well must not bring
    // that line back.
    EXPECT_EQ(metadata_comments(dense)[1], "Code points: U+0020-U+0022 U+00B0 U+00C4 U+1F600");
    std::vector<std::uint32_t> latin1_points;
    for (std::uint32_t point = 0; point < 256; ++point) {
        latin1_points.push_back(point);
    }
    struct line_case {
        const char* line;
        std::vector<std::uint32_t> code_points; // empty: refused
    };
    // U+0000-U+00FE is 255 code points, so U+0100 makes 256 and U+0101 is the one too many. U+41
    // is refused while U+0041 is read, so short hexadecimal forms do not count as code points.
    const line_case cases[] = {
        {"; Code points: U+0020-U+0022 U+00B0\n", {0x20, 0x21, 0x22, 0xB0}},
        {";Code points:U+10FFFF\r\n", {0x10FFFF}},
        {"; Code points:  U+0041 \t U+0391-U+0392  \n", {0x41, 0x391, 0x392}},
        // 256 codes at most: U+0000-U+00FF fits, one more does not.
        {"; Code points: U+0000-U+00FF\n", latin1_points},
        {"; Code points: U+0000-U+00FE U+0100 U+0101\n", {}},
        {"; Code points: U+0000-U+00FF U+0100\n", {}},
        {"; Code points: U+110000\n", {}},
        {"; Code points: U+41\n", {}},
        {"; Code points: 0041\n", {}},
        {"; Code points: U+0042-U+0041\n", {}},
        {"; Code points: U+0041-\n", {}},
        {"; Code points: U+00G1\n", {}},
        {"; Code points:\n", {}},
    };
    for (const line_case& c : cases) {
        const std::string lines[] = {c.line};
        const font_metadata read = read_metadata(lines);
        // A refused line leaves the list empty: the good items before the bad one are not kept, as
        // with U+0000-U+00FF followed by U+0100.
        EXPECT_EQ(read.code_points.from_first, c.code_points) << c.line;
        EXPECT_TRUE(read.code_points.placed.empty()) << c.line;
        // The flag is what tells a refused line from one that was never there, since the list is
        // empty in both cases.
        EXPECT_EQ(read.bad_code_points, c.code_points.empty()) << c.line;
    }
}

TEST(FontMetadata, CodePointsGivenByCode) {
    using points = std::vector<code_point_override>;
    // One mapped icon in a cp1251 font, a run of 16 and one code: cp1251 stands for the rest.
    const code_point_list icons{"cp1251", {}, {{128, 0xE000}}};
    EXPECT_EQ(code_points_text(icons), "cp1251 128=U+E000");
    points run;
    for (std::uint32_t i = 0; i < 16; ++i) {
        run.push_back({128 + i, 0xE000 + i});
    }
    // Code 200 does not follow 143, so it must come out as an item of its own after the run
    // 128-143.
    run.push_back({200, 0xF001});
    EXPECT_EQ(code_points_text({"latin1", {}, run}), "latin1 128-143=U+E000-U+E00F 200=U+F001");
    // A run is both codes and code points following each other: 5=U+0041, 6=U+0043 are two.
    EXPECT_EQ(code_points_text({"", {}, {{5, 0x41}, {6, 0x43}, {7, 0x44}}}),
              "5=U+0041 6-7=U+0043-U+0044");
    // Items without a code are written before those with one, the order in which the reader
    // expects them.
    EXPECT_EQ(code_points_text({"", {0x20, 0x21}, {{9, 0x1F600}}}), "U+0020-U+0021 9=U+1F600");
    // The line stands for the encoding line, so a mapped font needs three free lines, not four.
    const font_metadata mapped{"Icons, 8 px", "cp1251", 7, icons, false};
    EXPECT_EQ(metadata_comments(mapped),
              (std::vector<std::string>{"Source: Icons, 8 px", "Code points: cp1251 128=U+E000",
                                        "Ascent: 7"}));

    struct line_case {
        const char* line;
        code_point_list read; // empty: refused
    };
    // The first row reads back the text written for the same run above, so writer and reader are
    // held to one form. In the last row 254 is given, U+0042 takes 255 and U+0043 would need 256,
    // so the line is refused.
    const line_case cases[] = {
        {"; Code points: latin1 128-143=U+E000-U+E00F 200=U+F001\n", {"latin1", {}, run}},
        {"; Code points: cp1251 7=U+1F600\r\n", {"cp1251", {}, {{7, 0x1F600}}}},
        // Leading items from the first code on, then codes given by number, then the codes
        // after them.
        {"; Code points: U+0041 U+0043 9=U+0050 U+0060-U+0061\n",
         {"", {0x41, 0x43}, {{9, 0x50}, {10, 0x60}, {11, 0x61}}}},
        {"; Code points: 255=U+10FFFF\n", {"", {}, {{255, 0x10FFFF}}}},
        // Ends of different lengths, codes not ascending, past 255, past U+10FFFF, no "U+",
        // a name that is not first, a name alone, runs past 255 after a code.
        {"; Code points: latin1 128-130=U+E000-U+E003\n", {}},
        {"; Code points: latin1 9=U+0041 8=U+0042\n", {}},
        {"; Code points: latin1 9=U+0041 9=U+0042\n", {}},
        {"; Code points: latin1 255-256=U+E000-U+E001\n", {}},
        {"; Code points: latin1 1=U+110000\n", {}},
        {"; Code points: latin1 1=65\n", {}},
        {"; Code points: latin1 =U+0041\n", {}},
        {"; Code points: U+0041 latin1\n", {}},
        {"; Code points: latin1\n", {}},
        {"; Code points: 254=U+0041 U+0042-U+0043\n", {}},
    };
    for (const line_case& c : cases) {
        const std::string lines[] = {c.line};
        const font_metadata read = read_metadata(lines);
        // The whole list is compared, including the code page name, so a refused line must not
        // leave "latin1" behind either.
        EXPECT_EQ(read.code_points, c.read) << c.line;
        EXPECT_EQ(read.bad_code_points, c.read.empty()) << c.line;
    }
}

// The leading items take the codes from the font's first code on, up to the first code given
// by number or past code 255.
TEST(FontMetadata, NamedCodePointsFromTheFirstCode) {
    const code_point_list list{"", {0x41, 0x42}, {{70, 0xE000}}};
    // From 68 the two leading items take 68 and 69 and stop just short of the given code 70. From
    // 69 the second would land on 70, so the call gives no value rather than letting one override
    // the other.
    EXPECT_EQ(named_code_points(list, 68),
              (std::vector<code_point_override>{{68, 0x41}, {69, 0x42}, {70, 0xE000}}));
    EXPECT_FALSE(named_code_points(list, 69).has_value());
    const code_point_list leading{"", {0x41, 0x42}, {}};
    EXPECT_EQ(named_code_points(leading, 254),
              (std::vector<code_point_override>{{254, 0x41}, {255, 0x42}}));
    EXPECT_FALSE(named_code_points(leading, 255).has_value());
    // Codes given by number do not depend on the first code.
    const code_point_list placed{"cp1251", {}, {{128, 0xE000}}};
    // The result holds just the code points the list spells out; the codes that cp1251 stands for
    // are not added to it.
    EXPECT_EQ(named_code_points(placed, 200), (std::vector<code_point_override>{{128, 0xE000}}));
}

TEST(CodeMapping, SourceAndFirstCode) {
    struct case_ {
        const char* text;
        std::optional<code_mapping> mapping;
        // Null stands for the general usage message, which the loop builds from the row's text. An
        // empty string marks an accepted row and is not compared.
        const char* error;
    };
    // A run may end exactly at 255: 1-8 is 8 codes, and 248 + 7 = 255. The 16 codes from 241 would
    // end at 241 + 15 = 256, which has its own message. A reversed run gets the general message
    // here, unlike the one for --range.
    const case_ cases[] = {
        {"U+E000-U+E00F:128", code_mapping{0xE000, 0xE00F, 128}, ""},
        {"u+f001:7", code_mapping{0xF001, 0xF001, 7}, ""},
        {"1-8:248", code_mapping{1, 8, 248}, ""},
        {"U+E000-U+E00F:241", std::nullopt,
         "--map U+E000-U+E00F:241: 16 codes from code 241 "
         "run past code 255"},
        {"U+E00F-U+E000:1", std::nullopt, nullptr},
        {"U+E000", std::nullopt, nullptr},
        {"U+E000:256", std::nullopt, nullptr},
        {"U+110000:1", std::nullopt, nullptr},
        {":1", std::nullopt, nullptr},
    };
    for (const case_& c : cases) {
        failure error;
        const auto mapping = parse_mapping(c.text, error);
        ASSERT_EQ(mapping.has_value(), c.mapping.has_value()) << c.text;
        if (mapping) {
            EXPECT_EQ(mapping->first, c.mapping->first);
            EXPECT_EQ(mapping->last, c.mapping->last);
            EXPECT_EQ(mapping->code, c.mapping->code);
            continue;
        }
        const std::string bad = std::string("--map ") + c.text +
                                ": give SOURCE:CODE, SOURCE a code point U+XXXX or a run "
                                "U+XXXX-U+YYYY (or the font's own codes in decimal), CODE the "
                                "first code it goes to, 0 to 255";
        EXPECT_EQ(error.text, c.error != nullptr ? std::string(c.error) : bad);
    }
}

TEST(CodeMapping, MappedCodesAreChosenAndNamedOnce) {
    code_selection selection;
    failure error;
    // The higher codes are mapped first on purpose of the next check: the mapped list has to come
    // out ordered by code, not by the order of the calls.
    ASSERT_TRUE(select_mapping({0xF001, 0xF002, 200}, "b", selection, error));
    ASSERT_TRUE(select_mapping({0xE000, 0xE001, 128}, "a", selection, error));
    EXPECT_EQ(selection.mapped, (std::vector<code_point_override>{
                                    {128, 0xE000}, {129, 0xE001}, {200, 0xF001}, {201, 0xF002}}));
    EXPECT_EQ(codes_of(selection.codes), (std::vector<std::uint32_t>{128, 129, 200, 201}));
    // Mapped codes count as named, like codes chosen by character and unlike those from a range.
    EXPECT_EQ(codes_of(selection.named), (std::vector<std::uint32_t>{128, 129, 200, 201}));
    // Code 201 was taken by U+F002 in the first call, as the second of the run from 200. One taken
    // code fails the mapping, though 202, which U+0042 would get, is free.
    EXPECT_FALSE(select_mapping({0x41, 0x42, 201}, "U+0041-U+0042:201", selection, error));
    EXPECT_EQ(error.text, "--map U+0041-U+0042:201: code 201 is mapped already");
    EXPECT_EQ(error.id, message_id::import_mapped_twice);
}

} // namespace
} // namespace glyphpak
