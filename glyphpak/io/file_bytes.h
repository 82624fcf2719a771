// Reads a whole file into memory, for the tools that hand a package to the reader. The bytes are
// copied, never mapped: a file that another program shortens or rewrites while it is read cannot
// take the reader down, it is read as it was. The buffer grows only as far as the file goes (its
// size is asked first, so one allocation is usual), and never past `max_size`: a longer file, or
// an endless one (/dev/zero, a pipe that never ends), is refused as too large. A failure comes
// back as a value: the call that failed and the system's error number, or the limit passed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace glyphpak {

struct file_bytes {
    std::vector<std::uint8_t> bytes;
    bool ok = false;
    const char* failed_call = nullptr; // "fopen" or "fread" when a call failed
    int error_number = 0;              // the system's error number for it
    std::size_t limit_passed = 0;      // the size a file too large passed; 0 otherwise
};

file_bytes read_file_bytes(const std::string& path, std::size_t max_size);

} // namespace glyphpak
