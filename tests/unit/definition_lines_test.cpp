// A definition is read a line at a time with the pattern row characters marked, which is what
// lets the compiler take a row from its classes: a reader that marked nothing would still give
// the same blocks, only slower, so the marks are checked here.
#include "glyphpak/definition/definition_lines.h"
#include "glyphpak/io/streams.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace glyphpak {
namespace {

std::vector<vector_path> supported_paths() {
    std::vector<vector_path> paths;
    for (const vector_path path : {vector_path::portable, vector_path::sse2, vector_path::avx2}) {
        if (vector_path_supported(path)) {
            paths.push_back(path);
        }
    }
    return paths;
}

// The line's characters as the classes see them: "i" ink, "b" background, "-" anything else.
std::string marks(const text_line& line) {
    std::string out;
    for (std::size_t k = 0; k < line.length; ++k) {
        const std::size_t at = line.first_class + k;
        const class_word& word = line.classes[at / class_word_bytes];
        const unsigned bit = at % class_word_bytes;
        const bool pixel = ((word.pixel >> bit) & 1u) != 0;
        const bool ink = ((word.ink >> bit) & 1u) != 0;
        out += ink ? (pixel ? 'i' : '?') : (pixel ? 'b' : '-');
    }
    return out;
}

TEST(DefinitionLines, MarkThePatternRowCharacters) {
    const std::string input = "; Height: 2\n#.#.\n..##x\n";
    for (const vector_path path : supported_paths()) {
        SCOPED_TRACE(vector_path_name(path));
        memory_source source(input.data(), input.size());
        line_reader reader = definition_line_reader(source, path);
        text_line line;
        ASSERT_TRUE(reader.read_line(line));
        EXPECT_EQ(marks(line), "------------");
        ASSERT_TRUE(reader.read_line(line));
        EXPECT_EQ(marks(line), "ibib-");
        ASSERT_TRUE(reader.read_line(line));
        EXPECT_EQ(marks(line), "bbii--");
    }
}

// One read delivers at most the definition's line limit, as the compiler counts lines.
TEST(DefinitionLines, ALongLineComesInPiecesOfTheLimit) {
    const std::string input = std::string(definition_line_limit + 3, '#') + "\n";
    memory_source source(input.data(), input.size());
    line_reader reader = definition_line_reader(source);
    text_line line;
    ASSERT_TRUE(reader.read_line(line));
    EXPECT_EQ(line.length, definition_line_limit);
    ASSERT_TRUE(reader.read_line(line));
    EXPECT_EQ(std::string(line.data, line.length), "###\n");
}

} // namespace
} // namespace glyphpak
