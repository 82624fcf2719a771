#include "glyphpak/platform/file_map.h"

namespace glyphpak::platform {

// Packages are at most a few megabytes; reading them is fast enough here.
bool map_file(std::FILE*, std::size_t, file_map&) {
    return false;
}

void unmap_file(const file_map&) {}

} // namespace glyphpak::platform
