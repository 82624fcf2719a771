#include "glyphpak/reader/file_bytes.h"

#include "glyphpak/platform/file_handle.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

namespace glyphpak {
namespace {

using platform::file_handle;

constexpr std::size_t read_chunk = 65536;

file_bytes failure(const char* call, int error_number) {
    file_bytes result;
    result.failed_call = call;
    result.error_number = error_number;
    return result;
}

// Reads to the end of the file, whatever its size said; false on a read error.
bool read_to_end(std::FILE* file, std::size_t expected, std::vector<std::uint8_t>& bytes) {
    // Room for the file and one more read, which finds its end; a file that grows while it is
    // read still arrives whole, the hint only saves copies.
    bytes.reserve(expected + read_chunk);
    std::size_t used = 0;
    for (;;) {
        bytes.resize(used + read_chunk);
        const std::size_t got = std::fread(bytes.data() + used, 1, read_chunk, file);
        used += got;
        if (got < read_chunk) {
            break;
        }
    }
    bytes.resize(used);
    return !std::ferror(file);
}

} // namespace

held_bytes::~held_bytes() {
    release();
}

held_bytes::held_bytes(held_bytes&& other) noexcept {
    *this = std::move(other);
}

held_bytes& held_bytes::operator=(held_bytes&& other) noexcept {
    if (this != &other) {
        release();
        copy_ = std::move(other.copy_);
        map_ = std::exchange(other.map_, platform::file_map{});
        view_ = std::exchange(other.view_, {});
    }
    return *this;
}

void held_bytes::hold_copy(std::vector<std::uint8_t> bytes) {
    release();
    copy_ = std::move(bytes);
    view_ = copy_;
}

void held_bytes::hold_map(const platform::file_map& map) {
    release();
    map_ = map;
    view_ = {map.data, map.size};
}

void held_bytes::release() {
    platform::unmap_file(map_);
    map_ = {};
    copy_.clear();
    view_ = {};
}

file_bytes read_file_bytes(const std::string& path) {
    errno = 0;
    const file_handle file{std::fopen(path.c_str(), "rb")};
    if (!file) {
        return failure("fopen", errno);
    }
    file_bytes result;
    std::error_code size_error;
    const std::uintmax_t size = std::filesystem::file_size(path, size_error);
    // Only a regular file of known size is mapped; anything else (a pipe, a directory, an empty
    // file) is read, which also reports what cannot be read.
    const bool regular = !size_error && std::filesystem::is_regular_file(path, size_error);
    if (regular && !size_error && size > 0) {
        platform::file_map map;
        if (platform::map_file(file.get(), static_cast<std::size_t>(size), map)) {
            result.bytes.hold_map(map);
            result.ok = true;
            return result;
        }
    }
    std::vector<std::uint8_t> bytes;
    if (!read_to_end(file.get(), size_error ? 0 : static_cast<std::size_t>(size), bytes)) {
        return failure("fread", errno != 0 ? errno : EIO);
    }
    result.bytes.hold_copy(std::move(bytes));
    result.ok = true;
    return result;
}

} // namespace glyphpak
