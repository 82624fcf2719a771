// A picture as a binary portable bitmap (P4): "P4\n<width> <height>\n", then each row packed
// eight pixels a byte, the leftmost pixel in the most significant bit, 1 for ink (black), every
// row padded to whole bytes with 0.
#pragma once

#include "glyphpak/render/bitmap.h"

#include <cstdint>
#include <vector>

namespace glyphpak {

std::vector<std::uint8_t> encode_pbm(const bitmap& picture);

} // namespace glyphpak
