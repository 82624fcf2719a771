#include "glyphpak/compiler/row_packer.h"

#include "glyphpak/definition/format.h"
#include "glyphpak/package/layout.h"

#include <bit>
#include <cstring>

namespace glyphpak {

namespace {

// Bits `shift` to `shift` + 63 of two consecutive words, `low` first. Two shifts for `high`, so
// that a shift of 0 takes nothing from it.
std::uint64_t funnel(std::uint64_t low, std::uint64_t high, unsigned shift) {
    return (low >> shift) | ((high << 1) << (63 - shift));
}

constexpr std::uint64_t low_bits(std::size_t count) {
    return ~std::uint64_t{0} >> (class_word_bytes - count);
}

static_assert(max_glyph_width <= 2 * class_word_bytes, "a row spans at most two steps");

// The low `count` bytes of `bits`, lowest first.
void put_bytes(std::uint8_t* out, std::uint64_t bits, std::size_t count) {
    if (std::endian::native == std::endian::little && count == sizeof bits) {
        std::memcpy(out, &bits, sizeof bits);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

} // namespace

row_fault pack_row_reference(const char* pixels, std::size_t width, std::uint8_t* block,
                             std::size_t& block_size) {
    unsigned bits = 0;
    for (std::size_t k = 0; k < width; ++k) {
        const char c = pixels[k];
        if (c != background_pixel && c != ink_pixel) {
            return row_fault::bad_pixel;
        }
        if (c == ink_pixel) {
            bits |= 1u << (k % 8);
        }
        if ((k + 1) % 8 == 0 && k + 1 != width) {
            if (block_size >= block_capacity) {
                return row_fault::full_byte_past_end;
            }
            block[block_size++] = static_cast<std::uint8_t>(bits);
            bits = 0;
        }
    }
    if (block_size >= block_capacity) {
        return row_fault::last_byte_past_end;
    }
    block[block_size++] = static_cast<std::uint8_t>(bits);
    return row_fault::none;
}

bool pack_whole_row(const row_classes& classes, std::size_t width, std::uint8_t* block,
                    std::size_t& block_size) {
    const std::size_t bytes = bytes_per_row(width);
    if (classes.words == nullptr || width > 2 * class_word_bytes ||
        block_size + bytes > block_capacity) {
        return false;
    }
    // Pixels 0 to 63 of the row come from words[0] and words[1], pixels 64 to 127 from words[1]
    // and words[2]; every pixel is checked before the first byte is stored.
    const class_word* words = classes.words + classes.first / class_word_bytes;
    const unsigned shift = classes.first % class_word_bytes;
    std::uint8_t* out = block + block_size;
    if (width <= class_word_bytes) {
        const std::uint64_t in_row = low_bits(width);
        if ((~funnel(words[0].pixel, words[1].pixel, shift) & in_row) != 0) {
            return false;
        }
        put_bytes(out, funnel(words[0].ink, words[1].ink, shift) & in_row, bytes);
    } else {
        const std::uint64_t in_row = low_bits(width - class_word_bytes);
        if ((~funnel(words[0].pixel, words[1].pixel, shift) |
             (~funnel(words[1].pixel, words[2].pixel, shift) & in_row)) != 0) {
            return false;
        }
        put_bytes(out, funnel(words[0].ink, words[1].ink, shift), 8);
        put_bytes(out + 8, funnel(words[1].ink, words[2].ink, shift) & in_row, bytes - 8);
    }
    block_size += bytes;
    return true;
}

row_fault pack_row(const char* pixels, const row_classes& classes, std::size_t width,
                   std::uint8_t* block, std::size_t& block_size) {
    if (pack_whole_row(classes, width, block, block_size)) {
        return row_fault::none;
    }
    // The reference finds the fault at its exact place.
    return pack_row_reference(pixels, width, block, block_size);
}

} // namespace glyphpak
