// The row packer's fast step against the per-pixel reference: for every row, width, block
// position (near the block's end too, where the size checks fire), place of the row within the
// classified words and way of classifying them, both give the same fault, the same position and
// the same bytes; and the fast step packs every row that has no fault itself.
//
// Input: byte 0 the width (1 to 127), byte 1 the position (low values near the table, high
// values within 24 bytes of the block's end), byte 2 the row's first byte within its word (low
// six bits) and what follows the row (high two bits: a line feed, "#", "." or a blank), then one
// byte per pixel: mostly "." or "#", with an occasional other character.
#include "fuzz/fuzz_check.h"
#include "glyphpak/compiler/row_packer.h"
#include "glyphpak/definition/format.h"
#include "glyphpak/text/text_classes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace glyphpak;

constexpr char odd_characters[] = "x\n\0 -\r\t+";
constexpr char followers[] = {'\n', ink_pixel, background_pixel, ' '};
constexpr vector_path paths[] = {vector_path::portable, vector_path::sse2, vector_path::avx2};

char pixel_of(std::uint8_t byte) {
    if ((byte & 0xF0u) == 0xF0u) {
        return odd_characters[byte & 7u];
    }
    return (byte & 1u) ? ink_pixel : background_pixel;
}

// Room for the row at any place within its first word, and the words after it that the fast
// step may look at.
constexpr std::size_t text_words = 4;
std::array<char, text_words * class_word_bytes> text;
std::array<class_word, text_words + 1> words;

std::unique_ptr<std::uint8_t[]> fast_block(new std::uint8_t[block_capacity]);
std::unique_ptr<std::uint8_t[]> reference_block(new std::uint8_t[block_capacity]);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const std::size_t width = data[0] % max_glyph_width + 1u;
    const std::size_t start =
        data[1] < 128 ? 4u + data[1] : block_capacity - (data[1] - 128u) % 25u;
    const std::size_t shift = data[2] % class_word_bytes;
    const char follower = followers[data[2] >> 6];
    // Exactly `width` pixels in their own allocation, so a read past the row is caught.
    std::vector<char> pixels(width);
    for (std::size_t k = 0; k < width; ++k) {
        pixels[k] = 3 + k < size ? pixel_of(data[3 + k]) : background_pixel;
    }
    text.fill(follower);
    std::memcpy(text.data() + shift, pixels.data(), width);

    const std::size_t window = std::min<std::size_t>(24, block_capacity - start);
    std::memset(reference_block.get() + start, 0xA5, window);
    std::size_t reference_j = start;
    const row_fault reference =
        pack_row_reference(pixels.data(), width, reference_block.get(), reference_j);
    if (reference == row_fault::none) {
        FUZZ_CHECK(reference_j == start + ((width - 1) >> 3) + 1);
    }

    for (const vector_path path : paths) {
        if (!vector_path_supported(path)) {
            continue;
        }
        words.fill(class_word{});
        classify_text(path, pattern_row_characters, text.data(), text_words, words.data());
        const row_classes classes{words.data(), shift};

        std::memset(fast_block.get() + start, 0xA5, window);
        std::size_t fast_j = start;
        const row_fault fast =
            pack_row(text.data() + shift, classes, width, fast_block.get(), fast_j);
        FUZZ_CHECK(fast == reference);
        FUZZ_CHECK(fast_j == reference_j);
        FUZZ_CHECK(std::memcmp(fast_block.get() + start, reference_block.get() + start, window) ==
                   0);

        // The fast step alone takes exactly the rows without a fault, and stores nothing else.
        std::memset(fast_block.get() + start, 0xA5, window);
        fast_j = start;
        const bool taken = pack_whole_row(classes, width, fast_block.get(), fast_j);
        FUZZ_CHECK(taken == (reference == row_fault::none));
        FUZZ_CHECK(fast_j == (taken ? reference_j : start));
        if (taken) {
            FUZZ_CHECK(
                std::memcmp(fast_block.get() + start, reference_block.get() + start, window) == 0);
        } else {
            FUZZ_CHECK(std::all_of(fast_block.get() + start, fast_block.get() + start + window,
                                   [](std::uint8_t b) { return b == 0xA5; }));
        }
    }
    return 0;
}
