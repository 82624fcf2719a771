// The PNG writer of a build without libpng (the Windows build: Debian has no libpng for MinGW).
#include "glyphpak/log/failure.h"
#include "glyphpak/render/png_writer.h"

namespace glyphpak {

bool png_supported() {
    return false;
}

png_result encode_png(const bitmap&, const png_colours&) {
    return {{}, message(msg::png_not_built)};
}

} // namespace glyphpak
