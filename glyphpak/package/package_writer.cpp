#include "glyphpak/package/package_writer.h"

#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "glyphpak/log/report.h"

#include <cstdint>
#include <limits>
#include <source_location>

namespace glyphpak {

namespace {

message_place package_place(const package_writer& writer) {
    return {writer.path, 0};
}

void report_stream_error(const package_writer& writer, const char* format,
                         std::source_location where = std::source_location::current()) {
    report_system_error(*writer.out, format, writer.stream->error_number(), writer.path,
                        package_place(writer), where);
}

// The log names the caller's line, telling the placeholders from the final rewrite.
bool write_header(package_writer& writer,
                  std::source_location where = std::source_location::current()) {
    if (!write_fully(*writer.stream, writer.header, sizeof writer.header)) {
        report_stream_error(writer, msg::error_fwrite, where);
        return false;
    }
    return true;
}

bool write_slot(package_writer& writer, std::size_t slot,
                std::source_location where = std::source_location::current()) {
    std::uint8_t bytes[slot_size];
    put_u32(bytes, writer.slots[slot]);
    if (!write_fully(*writer.stream, bytes, sizeof bytes)) {
        report_stream_error(writer, msg::error_fwrite, where);
        return false;
    }
    return true;
}

bool write_slots(package_writer& writer,
                 std::source_location where = std::source_location::current()) {
    for (std::size_t slot = 0; slot < slot_count; ++slot) {
        if (!write_slot(writer, slot, where)) {
            return false;
        }
    }
    return true;
}

// A failed flush is the failed write of the bytes it held.
bool flush(package_writer& writer, std::source_location where = std::source_location::current()) {
    if (!writer.stream->flush()) {
        report_stream_error(writer, msg::error_fwrite, where);
        return false;
    }
    return true;
}

bool append_block(package_writer& writer, const font_view& block) {
    package_stream& stream = *writer.stream;
    if (!write_fully(stream, block.bytes.data(), block.size())) {
        report_stream_error(writer, msg::error_fwrite);
        return false;
    }
    if (block.size() & 1u) {
        if (!write_fully(stream, &fill_byte, 1)) {
            report_stream_error(writer, msg::error_fwrite);
            return false;
        }
    }
    // A block still in the stream's buffer is not in the file yet; a flush that fails later may
    // lose it, so it is counted only once the flush succeeded.
    return flush(writer);
}

} // namespace

bool block_fits(std::uint32_t payload_length, std::uint64_t block_size) {
    // Counted in 64 bits so that the fill byte of the largest odd size cannot wrap to 0.
    return padded_block_size(block_size) <=
           std::numeric_limits<std::uint32_t>::max() - payload_length;
}

bool begin_package(package_writer& writer, package_stream& stream, const std::string& path,
                   reporter& out) {
    writer = package_writer{};
    writer.stream = &stream;
    writer.out = &out;
    writer.path = path;
    if (!stream.get_position(writer.start)) {
        report_stream_error(writer, msg::error_fgetpos_1);
        return false;
    }
    if (!write_header(writer)) {
        return false;
    }
    if (!write_slots(writer)) {
        return false;
    }
    if (!flush(writer)) {
        return false;
    }
    writer.payload_length = slot_table_size;
    return true;
}

place_result place_font(package_writer& writer, std::uint32_t index, const font_view& block,
                        const message_place& listed) {
    // The payload length and offsets are 32-bit: a package that would pass them is refused.
    if (!block_fits(writer.payload_length, block.size())) {
        report(*writer.out, message_severity::error,
               format_message(msg::error_package_too_large, index, writer.path.c_str()),
               package_place(writer));
        return place_result::too_large;
    }
    std::uint32_t& slot = writer.slots[index - 1];
    if (slot != 0) {
        report(*writer.out, message_severity::warning,
               format_message(msg::warning_index_reused, index), listed);
    }
    if (!append_block(writer, block)) {
        // Reported once, above: the package is still finished with the fonts placed before, and
        // a stale error indicator would fail that rewrite with a second, misleading message.
        writer.stream->clear_error();
        return place_result::write_failed;
    }
    slot = writer.payload_length;
    writer.payload_length += static_cast<std::uint32_t>(padded_block_size(block.size()));
    ++writer.fonts_placed;
    return place_result::placed;
}

bool finish_package(package_writer& writer) {
    if (!writer.stream->get_position(writer.end)) {
        report_stream_error(writer, msg::error_fgetpos_2);
        return false;
    }
    if (!writer.stream->set_position(writer.start)) {
        report_stream_error(writer, msg::error_fsetpos_1);
        return false;
    }
    put_u32(writer.header + payload_length_position, writer.payload_length);
    if (!write_header(writer)) {
        return false;
    }
    if (!write_slots(writer)) {
        return false;
    }
    if (!writer.stream->set_position(writer.end)) {
        report_stream_error(writer, msg::error_fsetpos_2);
        return false;
    }
    if (!flush(writer)) {
        return false;
    }
    // A block that failed part way left its first bytes behind the last one placed; the package
    // ends where its payload length says, or the reader refuses the whole file.
    if (!writer.stream->cut(package_header_size + writer.payload_length)) {
        report_stream_error(writer, msg::error_fwrite);
        return false;
    }
    return true;
}

} // namespace glyphpak
