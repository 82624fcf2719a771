// Imports a range of codes from any font FreeType reads (BDF, PCF, Windows FON/FNT, bitmap
// strikes, TrueType and OpenType outlines) into a font block, and the comment that names where
// the font came from. Outlines are rendered monochrome, hinted for a monochrome target.
#pragma once

#include "glyphpak/format/font_block.h"
#include "glyphpak/log/reporter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphpak {

struct import_request {
    std::string path;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::optional<std::uint32_t> size; // pixels: the strike of a bitmap font, or the size to render
};

enum class import_status {
    ok,
    unreadable, // FreeType cannot open the file or load a glyph
    usage,      // the size asked for does not exist, or none was given where one is needed
    refused,    // the font does not fit the block format, or has none of the codes
};

struct imported_font {
    font_block block;
    std::string source; // "Source: <family> <style>, <pixel size> px"
};

// Reports what was changed on the way (a trimmed range, a grown cell) as warnings and why the
// import failed as errors, each about the font file, in the order they are found.
import_status import_font(const import_request& request, imported_font& font, reporter& out);

} // namespace glyphpak
