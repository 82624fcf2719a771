// The four scan formats, case by case.
#include "glyphpak/text/scan.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>

namespace glyphpak {
namespace {

// Runs tables of inputs through the scan functions and checks the success flag first, then the
// outputs where success is expected. Each table has its own case struct and fixture, because
// googletest ties parameters to a suite by the fixture's name. Outputs are preset to values that
// no expected result uses, so a scan that reports success without storing anything fails. The last
// two tests cover the white space rule that the scans rely on, byte by byte and then through
// trimming.
struct number_case {
    const char* name;
    std::string_view input;
    // When this is false the expected value beside it is a filler that is not compared.
    bool ok;
    std::uint32_t value;
};

// Test names and messages show the case's name, not its bytes.
void PrintTo(const number_case& c, std::ostream* out) {
    *out << c.name;
}

class ScanNumber : public ::testing::TestWithParam<number_case> {};

// What a failed scan leaves in `value` is deliberately not checked, so callers cannot count on it
// being preserved or cleared.
TEST_P(ScanNumber, FollowsTheNumberFieldRules) {
    const number_case& c = GetParam();
    std::uint32_t value = 12345;
    EXPECT_EQ(scan_number(c.input, value), c.ok) << '"' << c.input << '"';
    if (c.ok) {
        EXPECT_EQ(value, c.value) << '"' << c.input << '"';
    }
}

// Results wrap modulo 2 to the 32nd instead of failing: 4294967361 - 4294967296 = 65, and -1
// becomes 4294967295. White space may precede the sign, but a digit must follow the sign directly,
// so "+ 5" fails. Scanning stops at the first byte that is not a digit and still succeeds, as
// "007x" gives 7. The non-breaking space case is written as two literals because a hex escape
// takes in all following hex digits, and "\xA05" would be one escape.
INSTANTIATE_TEST_SUITE_P(
    Table, ScanNumber,
    ::testing::Values(
        number_case{"Digits", "65", true, 65},
        number_case{"LeadingWhiteSpace", "  \t65\n", true, 65},
        number_case{"OtherWhiteSpace", "\v\f\r65", true, 65},
        number_case{"PlusSign", "+7", true, 7},
        number_case{"MinusOneWraps", "-1", true, 4294967295u},
        number_case{"MinusZero", "-0", true, 0},
        number_case{"LargestValue", "4294967295", true, 4294967295u},
        number_case{"WrapsToZero", "4294967296", true, 0},
        number_case{"WrapsPastTwoToTheThirtyTwo", "4294967361", true, 65},
        number_case{"StopsAtTheFirstOtherByte", "007x", true, 7},
        number_case{"StopsAtWhiteSpace", "12 34", true, 12}, number_case{"Empty", "", false, 0},
        number_case{"WhiteSpaceOnly", "   \n", false, 0}, number_case{"SignOnly", "+", false, 0},
        number_case{"MinusThenLetter", "-x", false, 0},
        number_case{"SpaceAfterSign", "+ 5", false, 0}, number_case{"TwoSigns", "--5", false, 0},
        number_case{"LetterFirst", "x65", false, 0},
        number_case{"NonBreakingSpaceIsNotWhiteSpace",
                    "\xA0"
                    "5",
                    false, 0}),
    [](const auto& param) { return std::string(param.param.name); });

// ": %lu ": the colon must be the very next byte; the number may follow white space.
struct colon_number_case {
    const char* name;
    // A view is enough here, since the inputs are string literals that live as long as the
    // program.
    std::string_view input;
    bool ok;
    std::uint32_t value;
};

void PrintTo(const colon_number_case& c, std::ostream* out) {
    *out << c.name;
}

class ScanColonNumber : public ::testing::TestWithParam<colon_number_case> {};

// Same scheme as the plain number test, with the colon as a further way to fail.
TEST_P(ScanColonNumber, MatchesTheColonThenANumber) {
    const colon_number_case& c = GetParam();
    // No successful case in the table expects 12345, so finding it afterwards means nothing was
    // stored.
    std::uint32_t value = 12345;
    EXPECT_EQ(scan_colon_number(c.input, value), c.ok) << '"' << c.input << '"';
    if (c.ok) {
        EXPECT_EQ(value, c.value) << '"' << c.input << '"';
    }
}

// White space is skipped after the colon but not before it, so ": 5" scans and " :5" does not.
// Behind the colon the plain number rules apply, wrapping and signs included: ": -1" gives
// 4294967295 and ": 12abc" stops at 12. A colon with no number behind it is a failure, not a zero.
INSTANTIATE_TEST_SUITE_P(
    Table, ScanColonNumber,
    ::testing::Values(colon_number_case{"ColonSpaceNumber", ": 5", true, 5},
                      colon_number_case{"ColonNumber", ":5", true, 5},
                      colon_number_case{"EveryWhiteSpaceAfterColon", ":\t\v\f\r\n 32\n", true, 32},
                      colon_number_case{"MinusOneWraps", ": -1", true, 4294967295u},
                      colon_number_case{"PlusAndTrailingWord", ": +127 wide", true, 127},
                      colon_number_case{"Wraps", ":4294967361", true, 65},
                      colon_number_case{"StopsAtLetters", ": 12abc", true, 12},
                      colon_number_case{"SpaceBeforeColon", " :5", false, 0},
                      colon_number_case{"TabBeforeColon", "\t: 5", false, 0},
                      colon_number_case{"NoColon", "5", false, 0},
                      colon_number_case{"SemicolonIsNotAColon", ";5", false, 0},
                      colon_number_case{"ColonOnly", ":", false, 0},
                      colon_number_case{"ColonAndSpace", ": ", false, 0},
                      colon_number_case{"ColonThenLetter", ": x", false, 0},
                      colon_number_case{"ColonThenSign", ": -", false, 0},
                      colon_number_case{"SecondColon", ": : 5", false, 0},
                      colon_number_case{"Empty", "", false, 0}),
    [](const auto& param) { return std::string(param.param.name); });

// ": %s ": the colon, then a word up to the next white space.
struct colon_word_case {
    const char* name;
    std::string_view input;
    bool ok;
    // Compared by content and length, so a result that includes the line end, such as "M\n" for
    // "M", fails.
    std::string_view word;
};

void PrintTo(const colon_word_case& c, std::ostream* out) {
    *out << c.name;
}

class ScanColonWord : public ::testing::TestWithParam<colon_word_case> {};

// The word comes back as a string_view, which owns no characters. The inputs here are literals, so
// the view stays valid through the comparison; a caller scanning a temporary buffer has to keep
// that buffer alive.
TEST_P(ScanColonWord, MatchesTheColonThenAWord) {
    const colon_word_case& c = GetParam();
    std::string_view word = "untouched";
    EXPECT_EQ(scan_colon_word(c.input, word), c.ok) << '"' << c.input << '"';
    if (c.ok) {
        EXPECT_EQ(word, c.word) << '"' << c.input << '"';
    }
}

// White space after the colon is skipped, then the word runs to the next white space or the end of
// the input: ":  \tfixed width\r\n" gives "fixed", and ": P" gives "P" with nothing behind it.
// Further colons and semicolons are ordinary characters of the word, and so are bytes 0x1C and
// 0xA0, which some character classifications count as spaces. An empty word is a failure, so ":"
// alone does not match.
INSTANTIATE_TEST_SUITE_P(
    Table, ScanColonWord,
    ::testing::Values(colon_word_case{"OneLetter", ": P", true, "P"},
                      colon_word_case{"NoSpaceAfterColon", ":M\n", true, "M"},
                      colon_word_case{"WordEndsAtWhiteSpace", ":  \tfixed width\r\n", true,
                                      "fixed"},
                      colon_word_case{"ColonsAndSemicolonsInAWord", ": a:b;c", true, "a:b;c"},
                      colon_word_case{"NonBreakingSpaceIsAWord", ":\xA0", true, "\xA0"},
                      colon_word_case{"ControlByteIsAWord",
                                      ": \x1C"
                                      "x",
                                      true,
                                      "\x1C"
                                      "x"},
                      colon_word_case{"SpaceBeforeColon", " :P", false, ""},
                      colon_word_case{"NoColon", "P", false, ""},
                      colon_word_case{"ColonOnly", ":", false, ""},
                      colon_word_case{"WhiteSpaceOnly", ":  \t\r\n", false, ""},
                      colon_word_case{"Empty", "", false, ""}),
    [](const auto& param) { return std::string(param.param.name); });

// "%lu %s": a number, then a word; no white space is needed between them.
struct number_word_case {
    const char* name;
    std::string_view input;
    // True only when both fields were found; a number without a word counts as a failure.
    bool ok;
    std::uint32_t value;
    std::string_view word;
};

void PrintTo(const number_word_case& c, std::ostream* out) {
    *out << c.name;
}

class ScanNumberAndWord : public ::testing::TestWithParam<number_word_case> {};

// Both outputs are checked only on success. Nothing here says whether a number is stored when the
// word after it is missing, so that state must not be relied on.
TEST_P(ScanNumberAndWord, NeedsBothFields) {
    const number_word_case& c = GetParam();
    std::uint32_t value = 12345;
    std::string_view word = "untouched";
    EXPECT_EQ(scan_number_and_word(c.input, value, word), c.ok) << '"' << c.input << '"';
    if (c.ok) {
        EXPECT_EQ(value, c.value) << '"' << c.input << '"';
        EXPECT_EQ(word, c.word) << '"' << c.input << '"';
    }
}

// The number ends at the first byte that is not a digit and the word may begin right there:
// "7a.txt" splits into 7 and "a.txt", and "12-3" into 12 and "-3", since a sign counts only in
// front of the digits. Text after the word is ignored. The scan does no range check, so 0 and 129
// succeed and limits on the number are left to the caller. Wrapping holds here too, with
// 4294967297 giving 1.
INSTANTIATE_TEST_SUITE_P(
    Table, ScanNumberAndWord,
    ::testing::Values(number_word_case{"NoSpaceBetween", "7a.txt", true, 7, "a.txt"},
                      number_word_case{"SpacesAroundAndTrailingWords",
                                       "  7   a.txt   trailing words", true, 7, "a.txt"},
                      number_word_case{"EntryWithLineEnd", "1 small.txt\n", true, 1, "small.txt"},
                      number_word_case{"PlusAndTab", "+3\tname\r\n", true, 3, "name"},
                      number_word_case{"VerticalTab", "3\vname", true, 3, "name"},
                      number_word_case{"MinusOneWraps", "-1 x", true, 4294967295u, "x"},
                      number_word_case{"Wraps", "4294967297 y", true, 1, "y"},
                      number_word_case{"OutOfRangeIndexScans", "129 big.txt", true, 129, "big.txt"},
                      number_word_case{"ZeroScans", "0 zero.txt", true, 0, "zero.txt"},
                      number_word_case{"SignStartsTheWord", "12-3", true, 12, "-3"},
                      number_word_case{"NonBreakingSpaceStartsTheWord", "5 \xA0name", true, 5,
                                       "\xA0name"},
                      number_word_case{"NumberOnly", "7", false, 0, ""},
                      number_word_case{"NumberAndLineEnd", "7   \r\n", false, 0, ""},
                      number_word_case{"WordOnly", "a.txt", false, 0, ""},
                      number_word_case{"WordFirst", "x 7", false, 0, ""},
                      number_word_case{"SignAlone", "- 7 a", false, 0, ""},
                      number_word_case{"Empty", "", false, 0, ""},
                      number_word_case{"WhiteSpaceOnly", " \n", false, 0, ""}),
    [](const auto& param) { return std::string(param.param.name); });

// White space is exactly 0x09 to 0x0D and 0x20, for every byte value.
TEST(ScanWhiteSpace, ExactlyTheSixBytes) {
    // The counter is an int because a char cannot reach 256, and the loop would not end.
    for (int value = 0; value < 256; ++value) {
        // Where char is signed, values from 128 up turn negative here, so the function has to cope
        // with negative arguments.
        const char c = static_cast<char>(value);
        // Worked out from the int and not from `c`, so the expectation does not depend on the
        // signedness of char.
        const bool expected = value == 0x20 || (value >= 0x09 && value <= 0x0D);
        // The message gives the number, as many of these bytes cannot be printed.
        EXPECT_EQ(is_white_space(c), expected) << "byte " << value;
    }
}

// Trimming takes the same six bytes off both ends and nothing else, nor anything inside.
TEST(ScanWhiteSpace, TrimTakesWhiteSpaceOffBothEnds) {
    // The cases include the neighbours of the white space range: 0x08 and 0x0E stay, and in "x\x1F
    // " the blank goes but trimming stops at 0x1F. The blank inside "a b" is kept, and input made
    // up entirely of white space trims to an empty view.
    const struct {
        std::string_view input;
        std::string_view trimmed;
    } cases[] = {
        {" \t\va b\f\r\n", "a b"}, {"word", "word"},           {"", ""},
        {" \n\r\t", ""},           {"\xA0x\xA0", "\xA0x\xA0"}, {"\x08x\x0E", "\x08x\x0E"},
        {"x\x1F ", "x\x1F"},
    };
    for (const auto& c : cases) {
        // The failure message adds the input's length, which helps tell cases apart when their
        // bytes are invisible.
        EXPECT_EQ(trim_white_space(c.input), c.trimmed)
            << "input of " << c.input.size() << " bytes";
    }
}

} // namespace
} // namespace glyphpak
