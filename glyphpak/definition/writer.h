// Writes a font block back as a font definition file that glyphpak compiles to the same block:
// the header block (up to three free comment lines, then first, last, kind, maximum width and
// height in the usual wording), then each drawn code and its rows of "." and "#".
#pragma once

#include "glyphpak/package/font_view.h"

#include <span>
#include <string>
#include <string_view>

namespace glyphpak {

// Each comment becomes a free header line after "; "; line ends and other control characters in
// it are replaced, so it stays one comment line. Past the header's three free lines, the rest are
// left out.
std::string definition_text(const font_view& font, std::span<const std::string> comments);

// The same with one comment line.
std::string definition_text(const font_view& font, std::string_view comment);

} // namespace glyphpak
