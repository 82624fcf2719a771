// The two terminal forms of a picture: one text line per pixel row of "#" (ink) and "."
// (background), or Unicode half blocks, one character cell for two pixel rows (upper half, lower
// half, full block, space; the lower half of a last odd row is background). Lines end in "\n".
#pragma once

#include "glyphpak/render/bitmap.h"

#include <string>

namespace glyphpak {

std::string terminal_rows(const bitmap& picture);
std::string terminal_half_blocks(const bitmap& picture);

} // namespace glyphpak
