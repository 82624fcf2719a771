// The editor's document and the compiler read a table of definition files alike: each case says,
// from the rules, whether the compiler and the document accept it, and the readings must agree
// as tests/support/definition_agreement.h states.
#include "glyphpak/compiler/compile_font.h"
#include "glyphpak/definition/document.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/log/collecting_reporter.h"
#include "support/definition_agreement.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace glyphpak {
namespace {

// Codes 65 and 66, monospaced, 3 wide at most, 2 rows.
const std::string header = "; First char: 65\n; Last char: 66\n; Type: monospaced\n"
                           "; Max width: 3\n; Height: 2\n";
const std::string glyphs = "65\n.#.\n#.#\n\n66\n##\n.#\n";

struct agreement_case {
    const char* name;
    std::string bytes;
    bool compiles;
    bool document_opens;
};

void PrintTo(const agreement_case& c, std::ostream* out) {
    *out << c.name;
}

class DefinitionAgreement : public ::testing::TestWithParam<agreement_case> {};

TEST_P(DefinitionAgreement, TheDocumentAndTheCompilerReadTheFileAlike) {
    const agreement_case& c = GetParam();
    auto block = std::make_unique<font_block>();
    collecting_reporter messages;
    memory_source source(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(compile_font_source("font.txt", source, *block, messages) > 0, c.compiles);

    edit::definition_document document;
    collecting_reporter why;
    EXPECT_EQ(edit::parse_definition(c.bytes, document, why), c.document_opens);

    EXPECT_EQ(test::agreement(c.bytes), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, DefinitionAgreement,
    ::testing::Values(
        agreement_case{"plain", header + glyphs, true, true},
        agreement_case{"crlf",
                       "; First char: 65\r\n; Last char: 65\r\n; Type: proportional\r\n"
                       "; Max width: 2\r\n; Height: 1\r\n65\r\n#.\r\n",
                       true, true},
        agreement_case{"comments_before_the_values", "; a\n; b\n; c\n" + header + glyphs, true,
                       true},
        agreement_case{"nine_header_lines", "; a\n; b\n; c\n; d\n" + header + glyphs, false, false},
        agreement_case{"four_header_lines", header.substr(header.find('\n') + 1) + glyphs, false,
                       false},
        agreement_case{"kind_word_unknown",
                       "; First char: 65\n; Last char: 66\n; Type: fixed\n; Max width: 3\n"
                       "; Height: 2\n" +
                           glyphs,
                       false, false},
        // Skipped codes are a warning: 66 alone is drawn.
        agreement_case{"first_code_skipped", header + "66\n##\n.#\n", true, true},
        // Work in progress: the document opens it, the compiler refuses it.
        agreement_case{"glyph_wider_than_the_maximum", header + "65\n####\n#..#\n66\n#\n#\n", false,
                       true},
        agreement_case{"code_beyond_the_last", header + glyphs + "67\n#\n#\n", false, true},
        agreement_case{"last_code_not_drawn", header + "65\n.#.\n#.#\n", false, true},
        agreement_case{"last_below_first",
                       "; First char: 66\n; Last char: 65\n; Type: monospaced\n; Max width: 3\n"
                       "; Height: 2\n65\n#\n#\n",
                       false, true},
        agreement_case{"width_above_the_block_limit",
                       "; First char: 65\n; Last char: 65\n; Type: monospaced\n; Max width: 200\n"
                       "; Height: 1\n65\n#\n",
                       false, true},
        agreement_case{"header_only", header, false, true},
        // Every glyph is wider than a maximum width of 0, and the document takes no size of 0
        // (it could not draw a cell of it).
        agreement_case{"max_width_zero",
                       "; First char: 65\n; Last char: 65\n; Type: monospaced\n; Max width: 0\n"
                       "; Height: 1\n65\n#\n",
                       false, false},
        // A code drawn twice is out of order for both: neither takes the second drawing.
        agreement_case{"repeated_code", header + "65\n.#.\n#.#\n65\n##\n.#\n66\n##\n.#\n", false,
                       false},
        agreement_case{"row_of_other_characters", header + "65\n.x.\n#.#\n66\n#\n#\n", false,
                       false},
        agreement_case{"rows_of_unequal_length", header + "65\n.#.\n#.\n66\n#\n#\n", false, false},
        agreement_case{"empty_line_inside_a_glyph", header + "65\n.#.\n\n#.#\n66\n#\n#\n", false,
                       false},
        // The compiler never reads a last line without a line end: here the last row, which the
        // document keeps so that the editor shows it.
        agreement_case{"last_row_without_line_end", header + "65\n.#.\n#.#\n66\n##\n.#", false,
                       true},
        agreement_case{"last_row_cut_by_ctrl_z", header + "65\n.#.\n#.#\n66\n##\n.#\x1A\n", false,
                       true},
        // ... and here a stray word after the last glyph, which the compiler leaves unread.
        agreement_case{"stray_last_line_without_line_end", header + glyphs + "end", true, true},
        // Nothing after 0x1A is read.
        agreement_case{"bytes_after_ctrl_z", header + glyphs + "\x1A" + "junk\n", true, true},
        // A NUL byte ends the compiler's line: here it reads "#" + "." as a row 1 wide, which
        // the document cannot show as it is, so it refuses the file.
        agreement_case{"nul_in_a_row", header + std::string("65\n#.\0#\n#\n66\n#\n#\n", 17), true,
                       false},
        agreement_case{"nul_in_a_comment", std::string("; a\0b\n", 6) + header + glyphs, true,
                       false},
        // A line longer than one read reaches the compiler in pieces.
        agreement_case{"long_comment_line", "; " + std::string(600, 'x') + "\n" + header + glyphs,
                       false, false},
        // A last line without a line end is unread only while it fits one read: a longer one's
        // first piece is read as a line (not a code), and the document refuses the file.
        agreement_case{"long_last_line_without_line_end", header + glyphs + std::string(600, 'x'),
                       false, false},
        agreement_case{"long_index_line",
                       header + "65" + std::string(600, ' ') + "\n.#.\n#.#\n" + "66\n##\n.#\n",
                       false, false},
        agreement_case{"code_line_with_text_after_the_number",
                       header + "65 A\n.#.\n#.#\n" + "66 B\n##\n.#\n", true, true}),
    [](const ::testing::TestParamInfo<agreement_case>& param_info) {
        return param_info.param.name;
    });

} // namespace
} // namespace glyphpak
