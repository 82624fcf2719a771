// compile_font_source: the editor compiles text it has not saved; the block and every message
// must be those of the same bytes read from the file it names.
#include "glyphpak/compiler/compile_font.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/log/collecting_reporter.h"
#include "support/compile_support.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace glyphpak {
namespace {

using namespace glyphpak::testing;

TEST(CompileFontSource, BytesCompileAsTheFileTheyStandFor) {
    // The 18-byte block of codes 65 and 66: header 03 41 42 05, offsets 8 and 13, then the
    // records 03 01 02 05 07 and 04 01 03 0D 07.
    const std::string text =
        lines({"; First char: 65", "; Last char: 66", "; Type: monospaced", "; Max width: 5",
               "; Height: 3", "65", ".#.", "#.#", "###", "66", "##..", "#.##", "###."});
    memory_source source(text.data(), text.size());
    font_block block;
    collecting_reporter messages;
    EXPECT_EQ(compile_font_source("fonts\\ab.txt", source, block, messages), 18u);
    EXPECT_EQ(byte_vector(block.bytes, block.bytes + block.size),
              hex("03 41 42 05 08 00 0D 00 03 01 02 05 07 04 01 03 0D 07"));
    EXPECT_TRUE(messages.texts().empty());
}

TEST(CompileFontSource, MessagesQuoteTheGivenPathAndLine) {
    const std::string text = lines({"; First char: 65", "; Last char: 67", "; Type: monospaced",
                                    "; Max width: 5", "; Height: 1", "65", "#", "67", "#.x"});
    memory_source source(text.data(), text.size());
    font_block block;
    collecting_reporter messages;
    EXPECT_EQ(compile_font_source("fonts\\ab.txt", source, block, messages), 0u);
    EXPECT_EQ(block.size, 0u);
    const std::vector<std::string> expected = {
        "Skipping font characters - File: \"fonts\\ab.txt\", line 8, char index 66 through 66",
        "Invalid font file format (11f) - File: \"fonts\\ab.txt\", line 9, invalid font pattern "
        "chars: \"#.x\n\""};
    EXPECT_EQ(messages.texts(), expected);
}

} // namespace
} // namespace glyphpak
