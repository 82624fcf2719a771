/*
 * Carries bytes between callers and C stdio files, or out of a block of memory, and turns failures
 * into error numbers. The file calls clear errno first, so that an old value is not taken for
 * theirs, and most fall back to EIO when the C library sets none. The package stream keeps its
 * last error number in a member, which a later success does not reset.
 */
#include "glyphpak/io/streams.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/timing/phase_times.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace glyphpak {

file_handle open_file(const char* path, const char* mode, int& error_number) {
    errno = 0;
    file_handle file(platform::open_file(path, mode));
    error_number = file ? 0 : errno;
    return file;
}

std::size_t file_source::read(char* buffer, std::size_t size, int& error_number) {
    errno = 0;
    const std::size_t count = std::fread(buffer, 1, size, file_);
    // An error is reported only when no byte came; a read that fails partway returns its bytes
    // with error 0.
    error_number = (count == 0 && std::ferror(file_)) ? (errno != 0 ? errno : EIO) : 0;
    return count;
}

std::size_t memory_source::read(char* buffer, std::size_t size, int& error_number) {
    error_number = 0;
    // At the end this is 0, which callers see as the end of the data.
    const std::size_t count = std::min(size, size_ - offset_);
    if (count > 0) {
        std::memcpy(buffer, data_ + offset_, count);
    }
    offset_ += count;
    return count;
}

bool write_fully(package_stream& stream, const void* data, std::size_t size) {
    const std::size_t written = stream.write(data, size);
    // A full count is not enough: the stream's error flag may still be set from an earlier call.
    return written == size && !stream.has_error();
}

std::size_t file_package_stream::write(const void* data, std::size_t size) {
    const phase_scope writing(run_phase::write);
    errno = 0;
    const std::size_t written = std::fwrite(data, 1, size, file_);
    if (written != size || std::ferror(file_)) {
        error_number_ = errno != 0 ? errno : EIO;
    }
    return written;
}

bool file_package_stream::has_error() const {
    return std::ferror(file_) != 0;
}

void file_package_stream::clear_error() {
    std::clearerr(file_);
}

bool file_package_stream::get_position(stream_position& position) {
    errno = 0;
    if (std::fgetpos(file_, &position.file) != 0) {
        error_number_ = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

// The position must come from get_position() on the same file, as fsetpos() requires.
bool file_package_stream::set_position(const stream_position& position) {
    const phase_scope writing(run_phase::write);
    errno = 0;
    if (std::fsetpos(file_, &position.file) != 0) {
        error_number_ = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

bool file_package_stream::flush() {
    const phase_scope writing(run_phase::write);
    errno = 0;
    if (std::fflush(file_) != 0) {
        error_number_ = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

bool file_package_stream::cut(std::uint64_t size) {
    // Buffered bytes must reach the file before it is cut; written afterwards, they could lengthen
    // it again.
    if (!flush()) {
        return false;
    }
    return platform::cut_file(file_, size, error_number_);
}

} // namespace glyphpak
