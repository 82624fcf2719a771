// Writes the package file: a 6-byte header (1B 45 and the payload length), a table of 128 slots
// (the offset of each index's font block, counted from the start of the table, or 0), then the
// font blocks, each padded to an even length. The header and slots are written as placeholders
// first and rewritten with their final values at the end.
//
// Nothing is counted before the file has it: the placeholders and each block are flushed before
// they count, so that after any failed write the header claims only bytes the file holds, and the
// bytes of a block that did not arrive whole are cut off at the end.
#pragma once

#include "glyphpak/io/streams.h"
#include "glyphpak/log/reporter.h"
#include "glyphpak/package/font_view.h"
#include "glyphpak/package/layout.h"

#include <cstdint>
#include <string>

namespace glyphpak {

struct package_writer {
    package_stream* stream = nullptr;
    reporter* out = nullptr;
    std::string path; // the package path as given, for messages
    std::uint8_t header[package_header_size] = {package_magic_0, package_magic_1, 0, 0, 0, 0};
    std::uint32_t slots[slot_count] = {};
    std::uint32_t payload_length = 0; // payload bytes the file holds: its size minus 6
    std::uint32_t fonts_placed = 0;
    stream_position start{};
    stream_position end{};
};

enum class place_result {
    placed,
    write_failed, // reported; the block is not counted and the package can still be finished
    too_large,    // reported; the payload would pass 4 GiB, nothing was written
};

// Whether a block of `block_size` bytes and its fill byte keep the payload length, and so every
// offset, within 32 bits.
bool block_fits(std::uint32_t payload_length, std::uint64_t block_size);

// Writes the placeholders at the stream's position. False after reporting a failure.
bool begin_package(package_writer& writer, package_stream& stream, const std::string& path,
                   reporter& out);
// Appends `block`, its fill byte when its size is odd, and records it in the slot of `index`
// (1 to 128). `listed` is where the font was named, for the warning when the index is reused.
place_result place_font(package_writer& writer, std::uint32_t index, const font_view& block,
                        const message_place& listed = {});
// Rewrites the header and the slots with their final values and cuts the stream (which the package
// starts) to 6 + the payload length. False after reporting a failure.
bool finish_package(package_writer& writer);

} // namespace glyphpak
