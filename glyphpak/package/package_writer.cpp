#include "glyphpak/package/package_writer.h"

#include "glyphpak/log/message_format.h"
#include "glyphpak/log/run_log.h"
#include "glyphpak/messages.h"
#include "glyphpak/platform/platform.h"

#include <cstdint>
#include <limits>
#include <source_location>

namespace glyphpak {

namespace {

void log_stream_error(const package_writer& writer, const char* format,
                      std::source_location where = std::source_location::current()) {
    log_message(format_message(format, platform::system_error_text(writer.stream->error_number()),
                               writer.path.c_str()),
                where);
}

// The log names the caller's line, telling the placeholders from the final rewrite.
bool write_header(package_writer& writer,
                  std::source_location where = std::source_location::current()) {
    if (!write_fully(*writer.stream, writer.header, sizeof writer.header)) {
        log_stream_error(writer, msg::error_fwrite, where);
        return false;
    }
    return true;
}

bool write_slot(package_writer& writer, std::size_t slot,
                std::source_location where = std::source_location::current()) {
    std::uint8_t bytes[slot_size];
    put_u32(bytes, writer.slots[slot]);
    if (!write_fully(*writer.stream, bytes, sizeof bytes)) {
        log_stream_error(writer, msg::error_fwrite, where);
        return false;
    }
    return true;
}

} // namespace

bool begin_package(package_writer& writer, package_stream& stream, const std::string& path) {
    writer = package_writer{};
    writer.stream = &stream;
    writer.path = path;
    if (!stream.get_position(writer.start)) {
        log_stream_error(writer, msg::error_fgetpos_1);
        return false;
    }
    if (!write_header(writer)) {
        return false;
    }
    for (std::size_t slot = 0; slot < slot_count; ++slot) {
        writer.slots[slot] = 0;
        if (!write_slot(writer, slot)) {
            return false;
        }
        writer.total += slot_size;
    }
    return true;
}

bool place_font(package_writer& writer, std::uint32_t index, std::uint32_t size) {
    // Counted in 64 bits so that the fill byte of the largest odd size cannot wrap to 0.
    const std::uint64_t padded = std::uint64_t{size} + (size & 1u);
    // The payload length and offsets are 32-bit: a package that would pass them is refused.
    if (padded > std::numeric_limits<std::uint32_t>::max() - writer.total) {
        log_message(format_message(msg::error_package_too_large, index, writer.path.c_str()));
        return false;
    }
    std::uint32_t& slot = writer.slots[index - 1];
    if (slot != 0) {
        log_message(format_message(msg::warning_index_reused, index));
    }
    slot = writer.total;
    if (size & 1u) {
        constexpr std::uint8_t pad = 0;
        if (!write_fully(*writer.stream, &pad, 1)) {
            log_stream_error(writer, msg::error_fwrite);
            return false;
        }
    }
    writer.total += static_cast<std::uint32_t>(padded);
    ++writer.fonts_placed;
    return true;
}

bool finish_package(package_writer& writer) {
    if (!writer.stream->get_position(writer.end)) {
        log_stream_error(writer, msg::error_fgetpos_2);
        return false;
    }
    if (!writer.stream->set_position(writer.start)) {
        log_stream_error(writer, msg::error_fsetpos_1);
        return false;
    }
    put_u32(writer.header + payload_length_position, writer.total);
    if (!write_header(writer)) {
        return false;
    }
    for (std::size_t slot = 0; slot < slot_count; ++slot) {
        if (!write_slot(writer, slot)) {
            return false;
        }
    }
    if (!writer.stream->set_position(writer.end)) {
        log_stream_error(writer, msg::error_fsetpos_2);
        return false;
    }
    return true;
}

} // namespace glyphpak
