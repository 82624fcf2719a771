/*
 * Writes a picture as a binary portable bitmap by putting a text header before its bytes, each
 * mirrored through a table built at compile time.
 */
#include "glyphpak/render/pbm_writer.h"

#include <array>
#include <string>

namespace glyphpak {
namespace {

// The picture keeps its leftmost pixel in bit 0, a portable bitmap in bit 7.
constexpr std::array<std::uint8_t, 256> reversed_bytes = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        unsigned reversed = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            // Bit 0 moves to bit 7, bit 1 to bit 6 and so on: 0x13 becomes 0xC8.
            reversed |= ((value >> bit) & 1u) << (7 - bit);
        }
        table[value] = static_cast<std::uint8_t>(reversed);
    }
    return table;
}();

} // namespace

std::vector<std::uint8_t> encode_pbm(const bitmap& picture) {
    const std::string header =
        "P4\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n";
    std::vector<std::uint8_t> out(header.begin(), header.end());
    out.reserve(header.size() + picture.bits.size());
    // Rows need no separate handling, since the stride is already the width rounded up to whole
    // bytes.
    for (const std::uint8_t byte : picture.bits) {
        out.push_back(reversed_bytes[byte]);
    }
    return out;
}

} // namespace glyphpak
