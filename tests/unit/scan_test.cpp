// The four scan formats, case by case.
#include "glyphpak/text/scan.h"

#include <gtest/gtest.h>

#include <cstdint>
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
                      number_case{"x65", false, 0}, number_case{"\xA0" "5", false, 0}));

} // namespace
} // namespace glyphpak
