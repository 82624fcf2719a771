#include "glyphpak/io/file_bytes.h"

#include "glyphpak/platform/file_handle.h"
#include "glyphpak/platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace glyphpak {
namespace {

using platform::file_handle;

// The first step of a file whose size says nothing, and the least that a step grows by.
constexpr std::size_t read_step = 65536;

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

file_bytes not_regular() {
    file_bytes result;
    result.not_regular = true;
    return result;
}

// The size a regular file says it has; 0 for a pipe or a device, whose size says nothing.
std::size_t expected_size(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || !std::filesystem::is_regular_file(path, error)) {
        return 0;
    }
    return static_cast<std::size_t>(std::min<std::uintmax_t>(size, SIZE_MAX - 1));
}

enum class read_end { whole, failed, past_limit, no_memory };

// Reads to the end of the file, whatever its size said, or until it passes `max_size` bytes.
// The first read asks for one byte more than expected: a file of the expected size is then
// read whole by that one call.
read_end read_to_end(std::FILE* file, std::size_t expected, std::size_t max_size,
                     byte_buffer& bytes) {
    std::size_t want = (expected != 0 ? std::min(expected, max_size) : read_step) + 1;
    std::size_t used = 0;
    for (;;) {
        if (!bytes.reserve(used + want, used)) {
            return read_end::no_memory;
        }
        const std::size_t got = std::fread(bytes.room() + used, 1, want, file);
        used += got;
        if (used > max_size) {
            bytes.clear();
            return read_end::past_limit;
        }
        if (got < want) {
            break;
        }
        // Doubles what is held, but reads no further than one byte past the limit.
        want = std::min(std::max(used, read_step), max_size + 1 - used);
    }
    bytes.set_size(used);
    return std::ferror(file) ? read_end::failed : read_end::whole;
}

file_handle open_for_reading(const std::string& path, file_kind kind, bool& refused,
                             int& error_number) {
    refused = false;
    error_number = 0;
    if (kind == file_kind::regular_only) {
        return file_handle{platform::open_regular_file(path, refused, error_number)};
    }
    errno = 0;
    file_handle file{platform::open_file(path.c_str(), "rb")};
    error_number = errno;
    return file;
}

} // namespace

byte_buffer::byte_buffer(const std::uint8_t* first, std::size_t size) {
    if (size != 0 && reserve(size, 0)) {
        std::memcpy(bytes_.get(), first, size);
        size_ = size;
    }
}

bool byte_buffer::reserve(std::size_t capacity, std::size_t keep) {
    if (capacity <= capacity_) {
        return true;
    }
    std::unique_ptr<std::uint8_t[], release> more(platform::allocate_bytes(capacity));
    if (!more) {
        return false;
    }
    if (keep != 0) {
        std::memcpy(more.get(), bytes_.get(), keep);
    }
    bytes_ = std::move(more);
    capacity_ = capacity;
    return true;
}

bool byte_buffer::append(const std::uint8_t* first, std::size_t count) {
    if (count == 0) {
        return true;
    }
    if (count > capacity_ - size_ && !reserve(std::max(size_ + count, 2 * capacity_), size_)) {
        return false;
    }
    std::memcpy(bytes_.get() + size_, first, count);
    size_ += count;
    return true;
}

byte_buffer& byte_buffer::operator=(byte_buffer&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
}

void byte_buffer::clear() {
    bytes_.reset();
    size_ = 0;
    capacity_ = 0;
}

void byte_buffer::release::operator()(std::uint8_t* bytes) const {
    platform::release_bytes(bytes);
}

file_bytes read_file_bytes(const std::string& path, std::size_t max_size, file_kind kind) {
    bool refused = false;
    int error_number = 0;
    const file_handle file = open_for_reading(path, kind, refused, error_number);
    if (refused) {
        return not_regular();
    }
    if (!file) {
        return failure("fopen", error_number);
    }
    const std::size_t size = expected_size(path);
    if (size > max_size) {
        return too_large(max_size);
    }
    file_bytes result;
    switch (read_to_end(file.get(), size, max_size, result.bytes)) {
    case read_end::whole:
        result.ok = true;
        return result;
    case read_end::failed:
        return failure("fread", errno != 0 ? errno : EIO);
    case read_end::no_memory:
        return failure("malloc", ENOMEM);
    case read_end::past_limit:
        break;
    }
    return too_large(max_size);
}

} // namespace glyphpak
