// Reads a whole file into memory, for the tools that hand a package to the reader. Where the
// platform can, the file is mapped read-only instead of copied; otherwise the buffer grows only as
// far as the file goes (its size is asked first, so one allocation is usual). A failure comes back
// as a value: the call that failed and the system's error number.
//
// A mapped file that another program shortens while it is held cannot be read past its new end:
// hold only files that nothing else is writing.
#pragma once

#include "glyphpak/platform/file_map.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace glyphpak {

// The bytes of a file, mapped or copied; released with it. Movable, not copyable.
class held_bytes {
  public:
    held_bytes() = default;
    ~held_bytes();
    held_bytes(held_bytes&& other) noexcept;
    held_bytes& operator=(held_bytes&& other) noexcept;
    held_bytes(const held_bytes&) = delete;
    held_bytes& operator=(const held_bytes&) = delete;

    void hold_copy(std::vector<std::uint8_t> bytes);
    void hold_map(const platform::file_map& map);

    const std::uint8_t* data() const { return view_.data(); }
    std::size_t size() const { return view_.size(); }
    bool empty() const { return view_.empty(); }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size(); }
    std::uint8_t operator[](std::size_t i) const { return view_[i]; }
    std::uint8_t back() const { return view_.back(); }

  private:
    void release();

    std::vector<std::uint8_t> copy_;
    platform::file_map map_;
    std::span<const std::uint8_t> view_;
};

struct file_bytes {
    held_bytes bytes;
    bool ok = false;
    const char* failed_call = nullptr; // "fopen" or "fread" when not ok
    int error_number = 0;              // the system's error number for it
};

file_bytes read_file_bytes(const std::string& path);

} // namespace glyphpak
