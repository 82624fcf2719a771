// A font file's bytes as the importer looks at them: gzip'd files (as Debian ships its console
// fonts) inflated with zlib, every member of the stream in turn, as gzip itself reads them.
#pragma once

#include "glyphpak/io/file_bytes.h"
#include "glyphpak/log/failure.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace glyphpak {

enum class font_file_status {
    read,    // `bytes` holds the file, inflated when it was gzip'd
    unread,  // it cannot be opened or is too large to hold: FreeType opens the path and says why
    damaged, // gzip data that cannot be inflated whole: `error` says what and at which byte
};

struct font_file {
    font_file_status status = font_file_status::unread;
    byte_buffer bytes;
    failure error; // when damaged
};

// No font this importer could take is near this size; a file that inflates past it is not one.
inline constexpr std::size_t max_font_bytes = std::size_t{64} << 20;

font_file read_font_file(const std::string& path);

} // namespace glyphpak
