/*
 * Loads a font file into memory, unpacking it when it begins with the gzip signature. The raw
 * bytes are read first and the first two decide the path: plain data is moved to the caller, gzip
 * data goes through zlib in steps of 16384 bytes. One size limit bounds both the raw and the
 * inflated bytes. A failed inflation can leave part of the data in the output, so callers must
 * test the result.
 */
#include "glyphpak/import/font_file.h"

#include <cstdio>
#include <memory>
#include <zlib.h>

namespace glyphpak {
namespace {

// No font this importer could take is near this size; a file that inflates past it is not one.
constexpr std::size_t max_font_bytes = std::size_t{64} << 20;

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool read_all(const std::string& path, std::vector<std::uint8_t>& bytes) {
    const std::unique_ptr<std::FILE, file_closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return false;
    }
    std::uint8_t buffer[16384];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        if (bytes.size() + count > max_font_bytes) {
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
    return std::ferror(file.get()) == 0;
}

bool is_gzip(const std::vector<std::uint8_t>& bytes) {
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

bool inflate_gzip(const std::vector<std::uint8_t>& packed, std::vector<std::uint8_t>& bytes) {
    inflate_stream z;
    // 16 + the largest window: a gzip wrapper, not a zlib one.
    if (inflateInit2(&z.stream, 16 + MAX_WBITS) != Z_OK) {
        return false;
    }
    // Set only after inflateInit2 succeeds, so the destructor does not end a stream that was never
    // set up.
    z.open = true;
    z.stream.next_in = const_cast<Bytef*>(packed.data());
    // The cast loses nothing: read_all keeps the input within 64 MiB.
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
        // The space left over gives this step's output: 384 bytes free of 16384 means 16000 to
        // append.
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
    std::vector<std::uint8_t> raw;
    if (!read_all(path, raw)) {
        return false;
    }
    if (!is_gzip(raw)) {
        bytes = std::move(raw);
        return true;
    }
    return inflate_gzip(raw, bytes);
}

} // namespace glyphpak
