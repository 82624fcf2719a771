// A font block the program holds: the fixed 65,536-byte buffer that the compiler lays a block out
// in (and the importer fills), and how many of its bytes the block uses. The package writer
// appends view().bytes; the renderers and exporters read view().
#pragma once

#include "glyphpak/package/font_view.h"
#include "glyphpak/package/layout.h"

#include <cstddef>
#include <cstdint>

namespace glyphpak {

struct font_block {
    std::uint8_t bytes[block_capacity] = {};
    std::size_t size = 0; // 0 while no block has been completed

    font_view view() const { return font_view{{bytes, size}}; }
};

} // namespace glyphpak
