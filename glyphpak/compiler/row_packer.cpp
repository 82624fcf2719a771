#include "glyphpak/compiler/row_packer.h"

#include "glyphpak/definition/format.h"
#include "glyphpak/format/layout.h"

#include <bit>
#include <cstring>
// GLYPHPAK_PORTABLE_ROW_PACKER (CMake: -DGLYPHPAK_SSE2=OFF) builds the portable path on x86 too,
// so that it is tested where the tests run.
#if defined(__SSE2__) && !defined(GLYPHPAK_PORTABLE_ROW_PACKER)
#define GLYPHPAK_ROW_PACKER_SSE2 1
#include <emmintrin.h>
#else
#define GLYPHPAK_ROW_PACKER_SSE2 0
#endif

namespace glyphpak {

namespace {

constexpr std::uint64_t repeat_byte(std::uint8_t byte) {
    return 0x0101010101010101ull * byte;
}

constexpr std::uint64_t low_bits = repeat_byte(0x01);
constexpr std::uint64_t high_bits = repeat_byte(0x80);
constexpr std::uint64_t seven_bits = repeat_byte(0x7F);
constexpr std::uint64_t all_background = repeat_byte(static_cast<std::uint8_t>(background_pixel));
constexpr std::uint64_t all_ink = repeat_byte(static_cast<std::uint8_t>(ink_pixel));
// Moves bit 0 of byte i to bit 56 + i; the partial products never overlap.
constexpr std::uint64_t gather_low_bits = 0x0102040810204080ull;

static_assert((static_cast<unsigned>(ink_pixel) & 1u) == 1u &&
                  (static_cast<unsigned>(background_pixel) & 1u) == 0u,
              "the pixel's bit is bit 0 of its character");

// High bit set in each byte that is not zero.
constexpr std::uint64_t nonzero_bytes(std::uint64_t v) {
    return (((v & seven_bits) + seven_bits) | v) & high_bits;
}

// True when all eight characters are "." or "#"; `bits` gets "#" as set bits, leftmost first.
inline bool pack_eight(const char* pixels, std::uint8_t& bits) {
    std::uint64_t chars;
    std::memcpy(&chars, pixels, sizeof chars);
    if ((nonzero_bytes(chars ^ all_background) & nonzero_bytes(chars ^ all_ink)) != 0) {
        return false;
    }
    bits = static_cast<std::uint8_t>(((chars & low_bits) * gather_low_bits) >> 56);
    return true;
}

// The same for sixteen characters, into two bytes.
inline bool pack_sixteen(const char* pixels, std::uint8_t* bits) {
#if GLYPHPAK_ROW_PACKER_SSE2
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i valid = _mm_or_si128(_mm_cmpeq_epi8(chars, _mm_set1_epi8(background_pixel)),
                                       _mm_cmpeq_epi8(chars, _mm_set1_epi8(ink_pixel)));
    if (_mm_movemask_epi8(valid) != 0xFFFF) {
        return false;
    }
    // Bit 0 of each character moves to bit 7 of its byte, where movemask collects it.
    const int packed = _mm_movemask_epi8(_mm_slli_epi64(chars, 7));
    bits[0] = static_cast<std::uint8_t>(packed);
    bits[1] = static_cast<std::uint8_t>(packed >> 8);
    return true;
#else
    return pack_eight(pixels, bits[0]) && pack_eight(pixels + 8, bits[1]);
#endif
}

// The last 1 to 7 pixels of a row: one more eight-character step over the row's last eight
// characters (those before the tail are already checked), or over a copy padded with background
// when the row is narrower than eight.
inline bool pack_tail(const char* pixels, std::size_t width, std::size_t tail, std::uint8_t& bits) {
    if (width >= 8) {
        if (!pack_eight(pixels + width - 8, bits)) {
            return false;
        }
        bits = static_cast<std::uint8_t>(bits >> (8 - tail));
        return true;
    }
    char padded[8];
    std::memset(padded, background_pixel, sizeof padded);
    std::memcpy(padded, pixels + width - tail, tail);
    return pack_eight(padded, bits);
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

row_fault pack_row(const char* pixels, std::size_t width, std::uint8_t* block,
                   std::size_t& block_size) {
    const std::size_t bytes = bytes_per_row(width);
    if (std::endian::native != std::endian::little || block_size + bytes > block_capacity) {
        return pack_row_reference(pixels, width, block, block_size);
    }
    // Any fault leaves the fast path; the reference then finds it at its exact place.
    std::uint8_t* out = block + block_size;
    std::size_t k = 0;
    for (; k + 16 <= width; k += 16, out += 2) {
        if (!pack_sixteen(pixels + k, out)) {
            return pack_row_reference(pixels, width, block, block_size);
        }
    }
    for (; k + 8 <= width; k += 8, ++out) {
        if (!pack_eight(pixels + k, *out)) {
            return pack_row_reference(pixels, width, block, block_size);
        }
    }
    if (k < width && !pack_tail(pixels, width, width - k, *out)) {
        return pack_row_reference(pixels, width, block, block_size);
    }
    block_size += bytes;
    return row_fault::none;
}

} // namespace glyphpak
