// FreeType's own text for an error code ("unknown file format", "cannot open resource"), which
// the library keeps only when built with its error strings.
#pragma once

namespace glyphpak {

const char* freetype_error_text(int error);

} // namespace glyphpak
