// The four scan formats, case by case.
#include "glyphpak/text/scan.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string_view>

namespace glyphpak {
namespace {

struct number_case {
    std::string_view input;
    bool ok;
    std::uint32_t value;
};

class ScanNumber : public ::testing::TestWithParam<number_case> {};

TEST_P(ScanNumber, FollowsTheNumberFieldRules) {
    const number_case& c = GetParam();
    std::uint32_t value = 12345;
    EXPECT_EQ(scan_number(c.input, value), c.ok) << '"' << c.input << '"';
    if (c.ok) {
        EXPECT_EQ(value, c.value) << '"' << c.input << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScanNumber,
    ::testing::Values(number_case{"65", true, 65}, number_case{"  \t65\n", true, 65},
                      number_case{"\v\f\r65", true, 65}, number_case{"+7", true, 7},
                      number_case{"-1", true, 4294967295u}, number_case{"-0", true, 0},
                      number_case{"4294967295", true, 4294967295u},
                      number_case{"4294967296", true, 0}, number_case{"4294967361", true, 65},
                      number_case{"007x", true, 7}, number_case{"12 34", true, 12},
                      number_case{"", false, 0}, number_case{"   \n", false, 0},
                      number_case{"+", false, 0}, number_case{"-x", false, 0},
                      number_case{"+ 5", false, 0}, number_case{"--5", false, 0},
                      number_case{"x65", false, 0},
                      number_case{"\xA0"
                                  "5",
                                  false, 0}));

// ": %lu ": the colon must be the very next byte; the number may follow white space.
struct colon_number_case {
    std::string_view input;
    bool ok;
    std::uint32_t value;
};

class ScanColonNumber : public ::testing::TestWithParam<colon_number_case> {};

TEST_P(ScanColonNumber, MatchesTheColonThenANumber) {
    const colon_number_case& c = GetParam();
    std::uint32_t value = 12345;
    EXPECT_EQ(scan_colon_number(c.input, value), c.ok) << '"' << c.input << '"';
    if (c.ok) {
        EXPECT_EQ(value, c.value) << '"' << c.input << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScanColonNumber,
    ::testing::Values(colon_number_case{": 5", true, 5}, colon_number_case{":5", true, 5},
                      colon_number_case{":\t\v\f\r\n 32\n", true, 32},
                      colon_number_case{": -1", true, 4294967295u},
                      colon_number_case{": +127 wide", true, 127},
                      colon_number_case{":4294967361", true, 65},
                      colon_number_case{": 12abc", true, 12}, colon_number_case{" :5", false, 0},
                      colon_number_case{"\t: 5", false, 0}, colon_number_case{"5", false, 0},
                      colon_number_case{";5", false, 0}, colon_number_case{":", false, 0},
                      colon_number_case{": ", false, 0}, colon_number_case{": x", false, 0},
                      colon_number_case{": -", false, 0}, colon_number_case{": : 5", false, 0},
                      colon_number_case{"", false, 0}));

// ": %s ": the colon, then a word up to the next white space.
struct colon_word_case {
    std::string_view input;
    bool ok;
    std::string_view word;
};

class ScanColonWord : public ::testing::TestWithParam<colon_word_case> {};

TEST_P(ScanColonWord, MatchesTheColonThenAWord) {
    const colon_word_case& c = GetParam();
    std::string_view word = "untouched";
    EXPECT_EQ(scan_colon_word(c.input, word), c.ok) << '"' << c.input << '"';
    if (c.ok) {
        EXPECT_EQ(word, c.word) << '"' << c.input << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScanColonWord,
    ::testing::Values(colon_word_case{": P", true, "P"}, colon_word_case{":M\n", true, "M"},
                      colon_word_case{":  \tfixed width\r\n", true, "fixed"},
                      colon_word_case{": a:b;c", true, "a:b;c"},
                      colon_word_case{":\xA0", true, "\xA0"},
                      colon_word_case{": \x1C"
                                      "x",
                                      true,
                                      "\x1C"
                                      "x"},
                      colon_word_case{" :P", false, ""}, colon_word_case{"P", false, ""},
                      colon_word_case{":", false, ""}, colon_word_case{":  \t\r\n", false, ""},
                      colon_word_case{"", false, ""}));

// "%lu %s": a number, then a word; no white space is needed between them.
struct number_word_case {
    std::string_view input;
    bool ok;
    std::uint32_t value;
    std::string_view word;
};

class ScanNumberAndWord : public ::testing::TestWithParam<number_word_case> {};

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

INSTANTIATE_TEST_SUITE_P(
    Table, ScanNumberAndWord,
    ::testing::Values(
        number_word_case{"7a.txt", true, 7, "a.txt"},
        number_word_case{"  7   a.txt   trailing words", true, 7, "a.txt"},
        number_word_case{"1 small.txt\n", true, 1, "small.txt"},
        number_word_case{"+3\tname\r\n", true, 3, "name"},
        number_word_case{"3\vname", true, 3, "name"},
        number_word_case{"-1 x", true, 4294967295u, "x"},
        number_word_case{"4294967297 y", true, 1, "y"},
        number_word_case{"129 big.txt", true, 129, "big.txt"},
        number_word_case{"0 zero.txt", true, 0, "zero.txt"},
        number_word_case{"12-3", true, 12, "-3"},
        number_word_case{"5 \xA0name", true, 5, "\xA0name"}, number_word_case{"7", false, 0, ""},
        number_word_case{"7   \r\n", false, 0, ""}, number_word_case{"a.txt", false, 0, ""},
        number_word_case{"x 7", false, 0, ""}, number_word_case{"- 7 a", false, 0, ""},
        number_word_case{"", false, 0, ""}, number_word_case{" \n", false, 0, ""}));

// White space is exactly 0x09 to 0x0D and 0x20, for every byte value.
TEST(ScanWhiteSpace, ExactlyTheSixBytes) {
    for (int value = 0; value < 256; ++value) {
        const char c = static_cast<char>(value);
        const bool expected = value == 0x20 || (value >= 0x09 && value <= 0x0D);
        EXPECT_EQ(is_white_space(c), expected) << "byte " << value;
    }
}

} // namespace
} // namespace glyphpak
