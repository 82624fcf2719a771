#include "glyphpak/reader/file_bytes.h"

#include "glyphpak/platform/file_handle.h"
#include "glyphpak/platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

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

file_bytes too_large(std::size_t max_size) {
    file_bytes result;
    result.limit_passed = max_size;
    return result;
}

enum class read_end { whole, failed, past_limit };

// Reads to the end of the file, whatever its size said, or until it passes `max_size` bytes.
read_end read_to_end(std::FILE* file, std::size_t expected, std::size_t max_size,
                     std::vector<std::uint8_t>& bytes) {
    // Room for the file and one more read, which finds its end; a file that grows while it is
    // read still arrives whole, the hint only saves copies.
    bytes.reserve((expected < max_size ? expected : max_size) + read_chunk);
    std::size_t used = 0;
    for (;;) {
        bytes.resize(used + read_chunk);
        const std::size_t got = std::fread(bytes.data() + used, 1, read_chunk, file);
        used += got;
        if (used > max_size) {
            bytes.clear();
            return read_end::past_limit;
        }
        if (got < read_chunk) {
            break;
        }
    }
    bytes.resize(used);
    return std::ferror(file) ? read_end::failed : read_end::whole;
}

} // namespace

file_bytes read_file_bytes(const std::string& path, std::size_t max_size) {
    errno = 0;
    const file_handle file{platform::open_file(path.c_str(), "rb")};
    if (!file) {
        return failure("fopen", errno);
    }
    std::error_code size_error;
    std::uintmax_t size = std::filesystem::file_size(path, size_error);
    if (size_error || !std::filesystem::is_regular_file(path, size_error)) {
        size = 0; // a pipe or a device: its size says nothing
    }
    if (size > max_size) {
        return too_large(max_size);
    }
    file_bytes result;
    switch (read_to_end(file.get(), static_cast<std::size_t>(size), max_size, result.bytes)) {
    case read_end::whole:
        result.ok = true;
        return result;
    case read_end::failed:
        return failure("fread", errno != 0 ? errno : EIO);
    case read_end::past_limit:
        break;
    }
    return too_large(max_size);
}

} // namespace glyphpak
