#include "glyphpak/reader/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace glyphpak {
namespace {

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

constexpr std::size_t read_chunk = 65536;

file_bytes failure(const char* call, int error_number) {
    file_bytes result;
    result.error = std::string(call) + ": " + std::strerror(error_number);
    return result;
}

} // namespace

file_bytes read_file_bytes(const std::string& path) {
    errno = 0;
    const file_handle file{std::fopen(path.c_str(), "rb")};
    if (!file) {
        return failure("fopen", errno);
    }
    file_bytes result;
    std::error_code size_error;
    const std::uintmax_t expected = std::filesystem::file_size(path, size_error);
    if (!size_error) {
        // Room for the file and one more read, which finds its end; a file that grows while it
        // is read still arrives whole, the hint only saves copies.
        result.bytes.reserve(static_cast<std::size_t>(expected) + read_chunk);
    }
    std::size_t used = 0;
    for (;;) {
        result.bytes.resize(used + read_chunk);
        const std::size_t got = std::fread(result.bytes.data() + used, 1, read_chunk, file.get());
        used += got;
        if (got < read_chunk) {
            break;
        }
    }
    result.bytes.resize(used);
    if (std::ferror(file.get())) {
        return failure("fread", errno != 0 ? errno : EIO);
    }
    result.ok = true;
    return result;
}

} // namespace glyphpak
