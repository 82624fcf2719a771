// Packs one pattern row ("." background, "#" ink) into the block buffer after its first
// `block_size` bytes (the bytes laid out so far), with the size checks made at each byte.
// `pack_row` is the fast path (eight pixels a step); it gives exactly the bytes and the fault of
// `pack_row_reference`, which follows the rules pixel by pixel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glyphpak {

enum class row_fault {
    none,
    bad_pixel,          // a character other than "." and "#"
    full_byte_past_end, // a full byte inside the row would lie at or past the block's end
    last_byte_past_end, // the row's last byte would lie at or past the block's end
};

row_fault pack_row(const char* pixels, std::size_t width, std::uint8_t* block,
                   std::size_t& block_size);
row_fault pack_row_reference(const char* pixels, std::size_t width, std::uint8_t* block,
                             std::size_t& block_size);

} // namespace glyphpak
