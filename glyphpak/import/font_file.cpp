#include "glyphpak/import/font_file.h"

#include "glyphpak/io/file_bytes.h"

#include <zlib.h>

namespace glyphpak {
namespace {

// No font this importer could take is near this size; a file that inflates past it is not one.
constexpr std::size_t max_font_bytes = std::size_t{64} << 20;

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

bool inflate_gzip(const byte_buffer& packed, std::vector<std::uint8_t>& bytes) {
    inflate_stream z;
    // 16 + the largest window: a gzip wrapper, not a zlib one.
    if (inflateInit2(&z.stream, 16 + MAX_WBITS) != Z_OK) {
        return false;
    }
    z.open = true;
    z.stream.next_in = const_cast<Bytef*>(packed.data());
    z.stream.avail_in = static_cast<uInt>(packed.size());
    std::uint8_t buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        z.stream.next_out = buffer;
        z.stream.avail_out = sizeof buffer;
        status = inflate(&z.stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            return false;
        }
        const std::size_t count = sizeof buffer - z.stream.avail_out;
        if (bytes.size() + count > max_font_bytes) {
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
        if (status == Z_OK && count == 0 && z.stream.avail_in == 0) {
            return false; // cut short: no end of stream
        }
    }
    return true;
}

} // namespace

bool read_font_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
    const file_bytes raw = read_file_bytes(path, max_font_bytes);
    if (!raw.ok) {
        return false;
    }
    if (!is_gzip(raw.bytes)) {
        bytes.assign(raw.bytes.begin(), raw.bytes.end());
        return true;
    }
    return inflate_gzip(raw.bytes, bytes);
}

} // namespace glyphpak
