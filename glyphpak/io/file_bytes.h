// The one way a whole file is read into memory: packages for the package reader, the editor's
// definitions, import's font files and --symbols-file. The bytes are copied, never mapped: a file
// that another program shortens or rewrites while it is read cannot take the reader down, it is
// read as it was. The file's size is asked first and the file is read in one call of that size
// and one byte more (which finds its end), into memory that is not zeroed first; a file that
// grows while it is read, or one with no size (a pipe), is read on in growing steps. Never past
// `max_size`: a longer file, or an endless one (/dev/zero, a pipe that never ends), is refused as
// too large. A failure comes back as a value: the call that failed and the system's error
// number, or the limit passed, or (when only regular files are asked for) not a regular file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

namespace glyphpak {

// A file's bytes, in memory of the platform's allocate_bytes().
class byte_buffer {
  public:
    byte_buffer() = default;
    byte_buffer(const std::uint8_t* first, std::size_t size);
    byte_buffer(byte_buffer&& other) noexcept { *this = std::move(other); }
    byte_buffer& operator=(byte_buffer&& other) noexcept;

    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size_; }
    std::uint8_t operator[](std::size_t k) const { return bytes_[k]; }

    // Room for `capacity` bytes, the first `keep` of the present ones kept; false without memory.
    bool reserve(std::size_t capacity, std::size_t keep);
    // Adds `count` bytes at the end, the room doubling as it grows; false without memory.
    bool append(const std::uint8_t* first, std::size_t count);
    std::uint8_t* room() { return bytes_.get(); }
    void set_size(std::size_t size) { size_ = size; }
    void clear();

  private:
    struct release {
        void operator()(std::uint8_t* bytes) const;
    };
    std::unique_ptr<std::uint8_t[], release> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

struct file_bytes {
    byte_buffer bytes;
    bool ok = false;
    const char* failed_call = nullptr; // "fopen", "fread" or "malloc" when a call failed
    int error_number = 0;              // the system's error number for it
    std::size_t limit_passed = 0;      // the size a file too large passed; 0 otherwise
    bool not_regular = false;          // a FIFO or a device, where only regular files are read
};

enum class file_kind {
    any,          // whatever the path names: a device or a pipe is read until its end or the limit
    regular_only, // a FIFO or a device is refused without waiting on it
};

file_bytes read_file_bytes(const std::string& path, std::size_t max_size,
                           file_kind kind = file_kind::any);

} // namespace glyphpak
