#include "glyphpak/platform/file_map.h"

#include <sys/mman.h>

namespace glyphpak::platform {

bool map_file(std::FILE* file, std::size_t size, file_map& map) {
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    // One call brings every page in, instead of one fault per page while the reader walks it.
    flags |= MAP_POPULATE;
#endif
    void* data = mmap(nullptr, size, PROT_READ, flags, fileno(file), 0);
    if (data == MAP_FAILED) {
        return false;
    }
    map.data = static_cast<const std::uint8_t*>(data);
    map.size = size;
    return true;
}

void unmap_file(const file_map& map) {
    if (map.data != nullptr) {
        munmap(const_cast<std::uint8_t*>(map.data), map.size);
    }
}

} // namespace glyphpak::platform
