// A whole file mapped read-only into memory, for the package reader's file helper: reading a
// package this way costs no copy and no page-by-page allocation. POSIX maps it (prefaulted); the
// Windows body maps nothing, and the caller reads the file instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace glyphpak::platform {

struct file_map {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// Maps the first `size` bytes (at least 1) of the open file; false when it cannot be mapped.
bool map_file(std::FILE* file, std::size_t size, file_map& map);
void unmap_file(const file_map& map);

} // namespace glyphpak::platform
