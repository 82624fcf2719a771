// Classifying text a word of 64 bytes at a time: bit i of a word's line feed, pixel and ink masks
// stands for byte i, and the result says whether a carriage return, 0x1A or NUL is anywhere.
// Every path the machine supports must give exactly these bits, for the pattern characters the
// caller gives (a definition's "." and "#", any other two, or none).
#include "glyphpak/definition/format.h"
#include "glyphpak/text/text_classes.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace glyphpak {
namespace {

using namespace std::string_literals;

std::vector<vector_path> supported_paths() {
    std::vector<vector_path> paths;
    for (const vector_path path : {vector_path::portable, vector_path::sse2, vector_path::avx2}) {
        if (vector_path_supported(path)) {
            paths.push_back(path);
        }
    }
    return paths;
}

// `text` padded with blanks to whole words.
std::vector<char> words_of(const std::string& text) {
    std::vector<char> bytes(text.begin(), text.end());
    bytes.resize((text.size() / class_word_bytes + 1) * class_word_bytes, ' ');
    return bytes;
}

struct classes_case {
    const char* name;
    std::string text;
    // The masks of the first two words, written as bit numbers.
    std::vector<unsigned> line_feeds;
    std::vector<unsigned> pixels;
    std::vector<unsigned> inks;
    bool special;
};

std::uint64_t mask_of(const std::vector<unsigned>& bits, unsigned word) {
    std::uint64_t mask = 0;
    for (const unsigned bit : bits) {
        if (bit / 64 == word) {
            mask |= std::uint64_t{1} << (bit % 64);
        }
    }
    return mask;
}

TEST(TextClasses, MarksEachByteOfEachWord) {
    const std::string sixty_one(61, 'a');
    const std::vector<classes_case> cases = {
        {"a row", "#.#\n", {3}, {0, 1, 2}, {0, 2}, false},
        {"plain text", "; Name\n", {6}, {}, {}, false},
        {"across the word boundary", sixty_one + "#..#\n", {65}, {61, 62, 63, 64}, {61, 64}, false},
        // Only the exact bytes count: the same low seven bits with the high bit set do not.
        {"high bits", "\xA3\xAE\x8A#", {}, {3}, {3}, false},
        {"neighbours", "\"$-/\x0B\t", {}, {}, {}, false},
        {"carriage return", "#.\r\n", {3}, {0, 1}, {0}, true},
        {"end of data", sixty_one + "...\x1A", {}, {61, 62, 63}, {}, true},
        {"NUL", "ab\0c"s, {}, {}, {}, true},
        {"special byte in the second word",
         std::string(100, '.') + "\r",
         {},
         [] {
             std::vector<unsigned> all;
             for (unsigned i = 0; i < 100; ++i) {
                 all.push_back(i);
             }
             return all;
         }(),
         {},
         true},
    };
    for (const vector_path path : supported_paths()) {
        for (const classes_case& c : cases) {
            SCOPED_TRACE(std::string(vector_path_name(path)) + ": " + c.name);
            const std::vector<char> text = words_of(c.text);
            const std::size_t count = text.size() / class_word_bytes;
            std::vector<class_word> words(count);
            EXPECT_EQ(classify_text(path, pattern_row_characters, text.data(), count, words.data()),
                      c.special);
            for (unsigned w = 0; w < count && w < 2; ++w) {
                EXPECT_EQ(words[w].line_feed, mask_of(c.line_feeds, w)) << "word " << w;
                EXPECT_EQ(words[w].pixel, mask_of(c.pixels, w)) << "word " << w;
                EXPECT_EQ(words[w].ink, mask_of(c.inks, w)) << "word " << w;
            }
        }
    }
}

// The pixel and ink bits are those of the characters given, never a definition's own, and a text
// without pattern characters has none.
TEST(TextClasses, MarksTheGivenPatternCharactersOnly) {
    struct pattern_case {
        const char* name;
        pattern_characters pattern;
        std::vector<unsigned> pixels;
        std::vector<unsigned> inks;
    };
    // Bytes 0 to 5: "x", "o", "#", ".", NUL, "x"; a line feed at 6.
    const std::string text = "xo#.\0x\n"s;
    const std::vector<pattern_case> cases = {
        {"a definition's", pattern_row_characters, {2, 3}, {2}},
        {"other characters", {'o', 'x', true}, {0, 1, 5}, {0, 5}},
        {"the same character for both", {'x', 'x', true}, {0, 5}, {0, 5}},
        {"none", no_pattern, {}, {}},
        {"NUL not given", {'\0', '\0', false}, {}, {}},
    };
    for (const vector_path path : supported_paths()) {
        for (const pattern_case& c : cases) {
            SCOPED_TRACE(std::string(vector_path_name(path)) + ": " + c.name);
            const std::vector<char> bytes = words_of(text);
            class_word word;
            EXPECT_TRUE(classify_text(path, c.pattern, bytes.data(), 1, &word));
            EXPECT_EQ(word.line_feed, mask_of({6}, 0));
            EXPECT_EQ(word.pixel, mask_of(c.pixels, 0));
            EXPECT_EQ(word.ink, mask_of(c.inks, 0));
        }
    }
}

TEST(TextClasses, EveryPathMatchesThePortableOne) {
    // Random words over the bytes that matter and their near neighbours, many words at a time.
    const char alphabet[] = {'.',    '#',    '\n',   '\r',   '\x1A', '\0', ' ', 'a', '\xAE',
                             '\xA3', '\x8A', '\x8D', '\x9A', '\x80', '/',  '"', '$', '\xFF'};
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const std::size_t count = 1 + random() % 9;
        std::vector<char> text(count * class_word_bytes);
        const bool plain = random() % 2 == 0; // half the rounds without special bytes
        for (char& c : text) {
            c = alphabet[random() % (plain ? 3 : sizeof alphabet)];
        }
        // A definition's characters, two of the neighbours, or none.
        const pattern_characters patterns[] = {
            pattern_row_characters, {'/', '$', true}, no_pattern};
        const pattern_characters& pattern = patterns[round % 3];
        std::vector<class_word> expected(count);
        const bool expected_special =
            classify_text(vector_path::portable, pattern, text.data(), count, expected.data());
        for (const vector_path path : supported_paths()) {
            std::vector<class_word> words(count);
            ASSERT_EQ(classify_text(path, pattern, text.data(), count, words.data()),
                      expected_special)
                << vector_path_name(path) << " round " << round;
            for (std::size_t w = 0; w < count; ++w) {
                ASSERT_EQ(words[w].line_feed, expected[w].line_feed) << vector_path_name(path);
                ASSERT_EQ(words[w].pixel, expected[w].pixel) << vector_path_name(path);
                ASSERT_EQ(words[w].ink, expected[w].ink) << vector_path_name(path);
            }
        }
    }
}

TEST(TextClasses, PathsByName) {
    EXPECT_EQ(vector_path_named("portable"), vector_path::portable);
    EXPECT_EQ(vector_path_named("sse2"), vector_path::sse2);
    EXPECT_EQ(vector_path_named("avx2"), vector_path::avx2);
    EXPECT_EQ(vector_path_named("AVX2"), std::nullopt);
    EXPECT_EQ(vector_path_named(""), std::nullopt);
    EXPECT_TRUE(vector_path_supported(vector_path::portable));
#if defined(__x86_64__) || defined(_M_X64)
    EXPECT_TRUE(vector_path_supported(vector_path::sse2));
#else
    EXPECT_FALSE(vector_path_supported(vector_path::sse2));
    EXPECT_FALSE(vector_path_supported(vector_path::avx2));
#endif
}

// The setting picks the path when this machine has it (the test legs run the suite once per
// path); without it, or naming one the machine lacks, the widest supported path is taken.
TEST(TextClasses, TheSettingChoosesThePath) {
    const char* setting = std::getenv("GLYPHPAK_VECTOR_PATH");
    const std::optional<vector_path> named =
        setting != nullptr ? vector_path_named(setting) : std::nullopt;
    if (named && vector_path_supported(*named)) {
        EXPECT_EQ(chosen_vector_path(), *named);
        return;
    }
    const vector_path widest = supported_paths().back();
    EXPECT_EQ(chosen_vector_path(), widest);
}

} // namespace
} // namespace glyphpak
