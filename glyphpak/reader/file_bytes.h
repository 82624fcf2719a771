// Reads a whole file into memory, for the tools that hand a package to the reader. The buffer
// grows only as far as the file goes (its size is asked first, so one allocation is usual), and
// a failure comes back as a value: the call that failed and the system's text for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyphpak {

struct file_bytes {
    std::vector<std::uint8_t> bytes;
    bool ok = false;
    std::string error; // e.g. "fopen: No such file or directory"; empty when ok
};

file_bytes read_file_bytes(const std::string& path);

} // namespace glyphpak
