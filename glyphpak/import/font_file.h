// A font file's bytes as the importer looks at them: gzip'd files (as Debian ships its console
// fonts) inflated with zlib.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyphpak {

// Reads the whole file, inflated when it is gzip'd. Returns false when it cannot be read or
// inflated; the importer then leaves it to FreeType, which says why.
bool read_font_file(const std::string& path, std::vector<std::uint8_t>& bytes);

} // namespace glyphpak
