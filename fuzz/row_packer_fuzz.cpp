// The fast row packer against the per-pixel reference: for every row, width and block position
// (near the block's end too, where the size checks fire) both give the same fault, the same
// position and the same bytes.
//
// Input: byte 0 the width (1 to 127), byte 1 the position (low values near the table, high
// values within 24 bytes of the block's end), then one byte per pixel: mostly "." or "#", with
// an occasional other character.
#include "fuzz/fuzz_check.h"
#include "glyphpak/compiler/row_packer.h"
#include "glyphpak/definition/format.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace glyphpak;

constexpr char odd_characters[] = "x\n\0 -\r\t+";

char pixel_of(std::uint8_t byte) {
    if ((byte & 0xF0u) == 0xF0u) {
        return odd_characters[byte & 7u];
    }
    return (byte & 1u) ? ink_pixel : background_pixel;
}

std::unique_ptr<std::uint8_t[]> fast_block(new std::uint8_t[block_capacity]);
std::unique_ptr<std::uint8_t[]> reference_block(new std::uint8_t[block_capacity]);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::size_t width = data[0] % max_glyph_width + 1u;
    const std::size_t start =
        data[1] < 128 ? 4u + data[1] : block_capacity - (data[1] - 128u) % 25u;
    // Exactly `width` pixels in their own allocation, so a read past the row is caught.
    std::vector<char> pixels(width);
    for (std::size_t k = 0; k < width; ++k) {
        pixels[k] = 2 + k < size ? pixel_of(data[2 + k]) : background_pixel;
    }

    const std::size_t window = std::min<std::size_t>(24, block_capacity - start);
    std::memset(fast_block.get() + start, 0xA5, window);
    std::memset(reference_block.get() + start, 0xA5, window);
    std::size_t fast_j = start;
    std::size_t reference_j = start;
    const row_fault fast = pack_row(pixels.data(), width, fast_block.get(), fast_j);
    const row_fault reference =
        pack_row_reference(pixels.data(), width, reference_block.get(), reference_j);
    FUZZ_CHECK(fast == reference);
    FUZZ_CHECK(fast_j == reference_j);
    FUZZ_CHECK(std::memcmp(fast_block.get() + start, reference_block.get() + start, window) == 0);
    if (reference == row_fault::none) {
        FUZZ_CHECK(reference_j == start + ((width - 1) >> 3) + 1);
    }
    return 0;
}
