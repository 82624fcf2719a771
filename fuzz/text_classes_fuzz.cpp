// Each way of classifying text against the byte-by-byte rules: for arbitrary bytes, every
// supported path sets a word's line feed, pixel and ink bits exactly where the byte is a line
// feed, "." or "#", or "#" (a definition's pattern characters; with none given, nowhere), and
// reports a special byte (carriage return, 0x1A, NUL) exactly when one is there.
//
// Input: the bytes, cut to whole 64-byte words (at least one, padded with blanks).
#include "fuzz/fuzz_check.h"
#include "glyphpak/definition/format.h"
#include "glyphpak/text/text_classes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace glyphpak;

constexpr vector_path paths[] = {vector_path::portable, vector_path::sse2, vector_path::avx2};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t count = size / class_word_bytes + 1;
    // Exactly the words classified, in their own allocation, so a read past them is caught.
    std::vector<char> text(count * class_word_bytes, ' ');
    std::memcpy(text.data(), data, size);

    bool special = false;
    for (const char c : text) {
        special = special || c == carriage_return || c == end_of_data || c == '\0';
    }
    for (const vector_path path : paths) {
        if (!vector_path_supported(path)) {
            continue;
        }
        for (const bool marked : {true, false}) {
            const pattern_characters pattern = marked ? pattern_row_characters : no_pattern;
            std::vector<class_word> words(count);
            FUZZ_CHECK(classify_text(path, pattern, text.data(), count, words.data()) == special);
            for (std::size_t i = 0; i < text.size(); ++i) {
                const class_word& word = words[i / class_word_bytes];
                const unsigned bit = i % class_word_bytes;
                const char c = text[i];
                FUZZ_CHECK(((word.line_feed >> bit) & 1u) == (c == line_feed));
                FUZZ_CHECK(((word.pixel >> bit) & 1u) ==
                           (marked && (c == ink_pixel || c == background_pixel)));
                FUZZ_CHECK(((word.ink >> bit) & 1u) == (marked && c == ink_pixel));
            }
        }
    }
    return 0;
}
