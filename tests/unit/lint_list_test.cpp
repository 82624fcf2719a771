// The lint library: a font list compiled in memory into diagnostic lines. The expected lines are
// worked out from the list and the fonts below: where each fault and warning is found and the
// exact text the compiler, the list walker and lint's own notes give for it.
#include "glyphpak/lint/list_compile.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace glyphpak {
namespace {

// Monospaced, 3 wide and 1 high: "A" is 3 pixels wide, "B" 1, which compiles but is not what a
// monospaced font means, so lint warns on its type line (line 3).
constexpr char two_widths[] = "; First char: 65\n; Last char: 66\n; Type: monospaced\n"
                              "; Max width: 3\n; Height: 1\n65\n###\n66\n#\n";
// A maximum width of 128, one past the largest: (7c) on line 4.
constexpr char too_wide[] = "; First char: 65\n; Last char: 65\n; Type: monospaced\n"
                            "; Max width: 128\n; Height: 1\n65\n#\n";

TEST(LintList, EachFontsWarningsComeFirstEachErrorHasItsNoteAndAReusedIndexIsAWarning) {
    const testing::scratch_dir dir;
    const std::string good = dir.write("widths.txt", two_widths);
    const std::string wide = dir.write("wide.txt", too_wide);
    const std::string list =
        dir.write("fonts.lst", "1 " + good + "\n2 " + wide + "\n1 " + good + "\n");

    std::vector<std::uint32_t> compiled;
    const compiled_list result =
        compile_list(list, [&](const list_entry& entry, const font_block&,
                               const compile_findings&) { compiled.push_back(entry.index); });

    const std::string widths_warning =
        good + ":3: warning: the font is monospaced, but its glyphs have 2 widths: 1 pixel (code "
               "66 'B'), 3 pixels (code 65 'A')\n";
    EXPECT_EQ(result.diagnostics,
              widths_warning + wide + ":4: error: Invalid font file format (7c) - File: \"" + wide +
                  "\", width value > 127: 128\n" + wide +
                  ":4: note: the maximum width is 128, above 127, the widest glyph a font block "
                  "holds\n" +
                  widths_warning + list +
                  ":3: warning: Warning: font index 1 has been reused - original font will be "
                  "overwritten\n");
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(result.fonts, 3u);
    EXPECT_EQ(result.failed, 1u);
    EXPECT_FALSE(result.list_faults); // the reused index is the walk's own warning
    EXPECT_FALSE(result.clean());
    EXPECT_EQ(result.definitions, (std::vector<std::string>{good, wide, good}));
    EXPECT_EQ(compiled, (std::vector<std::uint32_t>{1, 1}));
    // The fonts placed as glyphpak places them: two blocks of 4 + 2 x 2 + 3 + 3 = 14 bytes after
    // the 512-byte slot table, the slot of index 1 holding the second (512 + 14 = 526 = 0x20E).
    ASSERT_EQ(result.package.size(), 6u + 512 + 14 + 14);
    EXPECT_EQ(
        std::vector<std::uint8_t>(result.package.begin(), result.package.begin() + 10),
        (std::vector<std::uint8_t>{0x1B, 0x45, 0x1C, 0x02, 0x00, 0x00, 0x0E, 0x02, 0x00, 0x00}));
}

TEST(LintList, AnInvalidListLineIsAListFaultAndAListThatCannotBeOpenedSaysWhy) {
    const testing::scratch_dir dir;
    const std::string list = dir.write("bad.lst", "; nothing but\n0 zero.txt\n");
    const compiled_list bad = compile_list(list);
    EXPECT_EQ(bad.diagnostics, list + ":2: warning: Invalid line (2): \"0 zero.txt\n\"\n");
    EXPECT_TRUE(bad.opened);
    EXPECT_EQ(bad.fonts, 0u);
    EXPECT_TRUE(bad.list_faults);
    EXPECT_FALSE(bad.clean());

    const std::string missing = (dir.path() / "none.lst").string();
    const compiled_list none = compile_list(missing);
    EXPECT_FALSE(none.opened);
    EXPECT_EQ(none.unopened.text.rfind("cannot read " + missing + ": fopen: ", 0), 0u)
        << none.unopened.text;
    EXPECT_EQ(none.unopened.id, message_id::cannot_read);
    EXPECT_EQ(none.unopened.file, missing);
}

TEST(LintList, EachCompiledFontComesWithItsFreeHeaderLinesAndWhatTheyRecord) {
    const testing::scratch_dir dir;
    const std::string with =
        dir.write("meta.txt", "; Source: Terminus 8x16\n; Encoding: cp437\n; Ascent: 7\n"
                              "; First char: 65\n; Last char: 65\n; Type: monospaced\n"
                              "; Max width: 1\n; Height: 1\n65\n#\n");
    const std::string bare = dir.write("bare.txt", two_widths);
    const std::string list = dir.write("fonts.lst", "3 " + with + "\n4 " + bare + "\n");
    std::vector<compile_findings> found;
    compile_list(list, [&](const list_entry&, const font_block&, const compile_findings& font) {
        found.push_back(font);
    });
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].free_header_lines,
              (std::vector<std::string>{"; Source: Terminus 8x16\n", "; Encoding: cp437\n",
                                        "; Ascent: 7\n"}));
    EXPECT_EQ(found[0].metadata.source, "Terminus 8x16");
    EXPECT_EQ(found[0].metadata.encoding, "cp437");
    EXPECT_EQ(found[0].metadata.ascent, std::optional<std::uint32_t>{7});
    EXPECT_TRUE(found[1].free_header_lines.empty());
    EXPECT_TRUE(found[1].metadata.empty());
}

} // namespace
} // namespace glyphpak
