#include "glyphpak/import/font_file.h"

#include "glyphpak/log/failure.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace glyphpak {
namespace {

bool is_gzip(const byte_buffer& bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

struct inflate_stream {
    z_stream stream{};
    bool open = false;
    ~inflate_stream() {
        if (open) {
            inflateEnd(&stream);
        }
    }
};

unsigned long long wide(std::size_t value) {
    return value;
}

// `found` names byte `at` in its text too.
failure at_byte(std::size_t at, failure found) {
    found.offset = at;
    return found;
}

// What zlib found wrong, said of the member it was found in (zlib reads ahead, so the byte it
// stopped at is not the byte at fault); the trailer's two checks are named.
failure data_error(const z_stream& stream, std::size_t member_start) {
    const char* reason = stream.msg != nullptr ? stream.msg : "damaged data";
    const unsigned long long at = member_start;
    if (std::strcmp(reason, "incorrect data check") == 0) {
        return at_byte(member_start, message(msg::gzip_crc, at));
    }
    if (std::strcmp(reason, "incorrect length check") == 0) {
        return at_byte(member_start, message(msg::gzip_length, at));
    }
    return at_byte(member_start, message(msg::gzip_damaged, at, reason));
}

// gzip pads a stream with zeros on some media and ignores them; so does this reader.
bool only_zeros(const std::uint8_t* from, std::size_t count) {
    return std::all_of(from, from + count, [](std::uint8_t byte) { return byte == 0; });
}

// Inflates every member of the stream into `bytes`; on failure returns what is wrong.
bool inflate_gzip(const byte_buffer& packed, byte_buffer& bytes, failure& error) {
    inflate_stream z;
    // 16 + the largest window: a gzip wrapper, not a zlib one.
    if (inflateInit2(&z.stream, 16 + MAX_WBITS) != Z_OK) {
        error = message(msg::gzip_cannot_start);
        return false;
    }
    z.open = true;
    // zlib counts its input in 32 bits; a font file is far smaller (the reader's limit).
    z.stream.next_in = const_cast<Bytef*>(packed.data());
    z.stream.avail_in = static_cast<uInt>(packed.size());
    std::uint8_t buffer[16384];
    std::size_t member_start = 0;
    for (;;) {
        z.stream.next_out = buffer;
        z.stream.avail_out = sizeof buffer;
        const int status = inflate(&z.stream, Z_NO_FLUSH);
        const std::size_t consumed = packed.size() - z.stream.avail_in;
        const std::size_t count = sizeof buffer - z.stream.avail_out;
        if (bytes.size() + count > max_font_bytes) {
            error = message(msg::gzip_too_large, wide(max_font_bytes));
            return false;
        }
        if (!bytes.append(buffer, count)) {
            error = message(msg::gzip_no_memory);
            return false;
        }
        if (status == Z_STREAM_END) {
            if (z.stream.avail_in == 0 || only_zeros(z.stream.next_in, z.stream.avail_in)) {
                return true;
            }
            member_start = consumed; // another member follows
            inflateReset(&z.stream);
            continue;
        }
        // No progress with room to write: the input ran out inside a member.
        if (status == Z_BUF_ERROR) {
            error = at_byte(packed.size(), message(msg::gzip_cut_off, wide(packed.size())));
            return false;
        }
        if (status == Z_MEM_ERROR) {
            error = message(msg::gzip_zlib_no_memory);
            return false;
        }
        if (status != Z_OK) {
            error = data_error(z.stream, member_start);
            return false;
        }
    }
}

} // namespace

font_file read_font_file(const std::string& path) {
    font_file result;
    file_bytes raw = read_file_bytes(path, max_font_bytes);
    if (!raw.ok) {
        return result;
    }
    if (!is_gzip(raw.bytes)) {
        result.status = font_file_status::read;
        result.bytes = std::move(raw.bytes);
        return result;
    }
    if (!inflate_gzip(raw.bytes, result.bytes, result.error)) {
        result.status = font_file_status::damaged;
        result.bytes.clear();
        return result;
    }
    result.status = font_file_status::read;
    return result;
}

} // namespace glyphpak
