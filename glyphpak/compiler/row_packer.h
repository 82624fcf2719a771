// Packs one pattern row ("." background, "#" ink) into the block buffer after its first
// `block_size` bytes (the bytes laid out so far), with the size checks made at each byte.
// `pack_row` works from the classes the line reader found for the row's characters, 64 pixels a
// step; it gives exactly the bytes and the fault of `pack_row_reference`, which follows the rules
// pixel by pixel and which it leaves the row to when anything is wrong with it.
#pragma once

#include "glyphpak/text/text_classes.h"

#include <cstddef>
#include <cstdint>

namespace glyphpak {

enum class row_fault {
    none,
    bad_pixel,          // a character other than "." and "#"
    full_byte_past_end, // a full byte inside the row would lie at or past the block's end
    last_byte_past_end, // the row's last byte would lie at or past the block's end
};

// Pixel k of the row is bit `first` + k of `words`.
struct row_classes {
    const class_word* words = nullptr;
    std::size_t first = 0;
};

row_fault pack_row(const char* pixels, const row_classes& classes, std::size_t width,
                   std::uint8_t* block, std::size_t& block_size);
// The fast step alone: packs the row when every pixel is "." or "#" and all its bytes fit below
// the block's end; otherwise stores nothing and returns false.
bool pack_whole_row(const row_classes& classes, std::size_t width, std::uint8_t* block,
                    std::size_t& block_size);
row_fault pack_row_reference(const char* pixels, std::size_t width, std::uint8_t* block,
                             std::size_t& block_size);

} // namespace glyphpak
