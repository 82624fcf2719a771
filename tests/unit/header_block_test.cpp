// The header block as its one reader takes it in: which lines belong to it, where it ends, how
// many it keeps, and which are the free lines and the five value lines.
#include "glyphpak/definition/header_block.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace glyphpak {
namespace {

using step = header_block::step;

// One row of the table: the lines fed to a block and what the block must report afterwards. The
// last three fields are compared only when complete is true, so rows for incomplete blocks fill
// them with empty values and 0.
struct block_case {
    const char* name;
    std::vector<std::string> lines;
    // Must be as long as lines, since both are walked with one index.
    std::vector<step> steps; // one for each line given
    std::size_t count;
    // Header lines seen, including those refused as too many but not the line that ends the block.
    // With ten header lines, count is 8 and met is 10.
    std::size_t met;
    bool complete;
    std::vector<std::string> free; // of a complete block
    std::string first_value;       // of a complete block
    unsigned long first_value_line;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// block_case. Failures then show the case's name instead of a dump of the struct.
void PrintTo(const block_case& c, std::ostream* out) {
    *out << c.name;
}

// The line feeds are part of the expected texts, as lines are compared exactly as they were passed
// in.
const std::string v1 = "; First char: 65\n";
const std::string v2 = "; Last char: 66\n";
const std::string v3 = "; Type: monospaced\n";
const std::string v4 = "; Max width: 3\n";
const std::string v5 = "; Height: 2\n";

class HeaderBlock : public ::testing::TestWithParam<block_case> {};

TEST_P(HeaderBlock, KeepsTheLinesOfTheBlock) {
    const block_case& c = GetParam();
    header_block block;
    // Stops the test here on a mismatch, before the loop could read past the end of steps.
    ASSERT_EQ(c.lines.size(), c.steps.size());
    // Feeding goes on after the block has ended: in the indented-line case v3 begins with ";" but
    // must still give ended and leave the count at 1.
    for (std::size_t k = 0; k < c.lines.size(); ++k) {
        EXPECT_EQ(block.take(c.lines[k]), c.steps[k]) << "line " << k + 1;
    }
    EXPECT_EQ(block.count(), c.count);
    EXPECT_EQ(block.lines_met(), c.met);
    EXPECT_EQ(block.complete(), c.complete);
    // The same index serves both sides because the kept lines are always the first ones given.
    for (std::size_t k = 0; k < block.count(); ++k) {
        EXPECT_EQ(block.line(k), c.lines[k]);
    }
    if (c.complete) {
        const auto free = block.free_lines();
        EXPECT_EQ(std::vector<std::string>(free.begin(), free.end()), c.free);
        EXPECT_EQ(block.value_line(0), c.first_value);
        EXPECT_EQ(block.value_line_number(0), c.first_value_line);
        // Fixed to v5, so each complete case has to end its header lines with v5 itself, line feed
        // included.
        EXPECT_EQ(block.value_line(4), v5);
        EXPECT_EQ(block.value_line_number(4), c.first_value_line + 4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderBlock,
    ::testing::Values(
        block_case{"five value lines, then a code",
                   {v1, v2, v3, v4, v5, "65\n"},
                   {step::kept, step::kept, step::kept, step::kept, step::kept, step::ended},
                   5,
                   5,
                   true,
                   {},
                   v1,
                   1},
        block_case{"three free lines before the values",
                   {"; a\n", "; b\n", "; c\n", v1, v2, v3, v4, v5, "65\n"},
                   {step::kept, step::kept, step::kept, step::kept, step::kept, step::kept,
                    step::kept, step::kept, step::ended},
                   8,
                   8,
                   true,
                   {"; a\n", "; b\n", "; c\n"},
                   v1,
                   4},
        // The lines of the editor's document come without their line ends.
        block_case{"lines without line ends",
                   {";x", "; First char: 65", v2, v3, v4, v5},
                   {step::kept, step::kept, step::kept, step::kept, step::kept, step::kept},
                   6,
                   6,
                   true,
                   {";x"},
                   "; First char: 65",
                   2},
        block_case{"four lines",
                   {v2, v3, v4, v5, "65\n"},
                   {step::kept, step::kept, step::kept, step::kept, step::ended},
                   4,
                   4,
                   false,
                   {},
                   "",
                   0},
        block_case{"a ninth line is counted, not kept",
                   {"; a\n", "; b\n", "; c\n", "; d\n", v1, v2, v3, v4, v5, ";\n", "65\n"},
                   {step::kept, step::kept, step::kept, step::kept, step::kept, step::kept,
                    step::kept, step::kept, step::too_many, step::too_many, step::ended},
                   8,
                   10,
                   false,
                   {},
                   "",
                   0},
        // Only a ";" in the first column starts a header line; an empty line ends the block.
        block_case{"an indented line ends the block",
                   {v1, " ; Last char: 66\n", v3},
                   {step::kept, step::ended, step::ended},
                   1,
                   1,
                   false,
                   {},
                   "",
                   0},
        block_case{"an empty line ends the block",
                   {"", v1},
                   {step::ended, step::ended},
                   0,
                   0,
                   false,
                   {},
                   "",
                   0}),
    [](const ::testing::TestParamInfo<block_case>& param_info) {
        // GoogleTest accepts only letters, digits and underscores here and needs unique names.
        // "five value lines, then a code" becomes five_value_lines__then_a_code, so two names
        // differing only in punctuation would collide.
        std::string name = param_info.param.name;
        for (char& ch : name) {
            // Without the cast, a negative char would be undefined behaviour in std::isalnum.
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

} // namespace
} // namespace glyphpak
