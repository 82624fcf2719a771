// Writes the package file: a 6-byte header (1B 45 and the payload length), a table of 128 slots
// (the offset of each index's font block, counted from the start of the table, or 0), then the
// font blocks, each padded to an even length. The header and slots are written as placeholders
// first and rewritten with their final values at the end.
#pragma once

#include "glyphpak/format.h"
#include "glyphpak/io/streams.h"

#include <cstdint>
#include <string>

namespace glyphpak {

struct package_writer {
    package_stream* stream = nullptr;
    std::string path; // for messages only
    std::uint8_t header[package_header_size] = {package_magic_0, package_magic_1, 0, 0, 0, 0};
    std::uint32_t slots[slot_count] = {};
    std::uint32_t total = 0; // payload bytes written so far: the stream position minus 6
    std::uint32_t fonts_placed = 0;
    stream_position start{};
    stream_position end{};
};

bool begin_package(package_writer& writer, package_stream& stream, const std::string& path);
// Records a block of `size` bytes, just appended at 6 + total, in the slot of `index` (1 to 128).
bool place_font(package_writer& writer, std::uint32_t index, std::uint32_t size);
bool finish_package(package_writer& writer);

} // namespace glyphpak
