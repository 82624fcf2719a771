// The small font that labels a specimen sheet: 3x5 capitals, digits, space and ( ) , - . / : #.
// It is one of our own definition files (label_font.txt), compiled by glyphpak into
// label_font_block.h, so the tool carries it without reading any file. The bytes are kept in the
// tree rather than made during the build, so that no program runs while building (the Windows
// cross build could only run glyphpak.exe under Wine); a test compiles the definition file with
// glyphpak and compares the bytes.
#pragma once

#include "glyphpak/package/font_view.h"
#include "glyphpak/render/bitmap.h"

#include <string>
#include <vector>

namespace glyphpak {

font_view label_font();

// The codes of `text` in the label font: lower-case letters as capitals.
std::vector<std::uint32_t> label_codes(const std::string& text);

// A label set in the label font, its glyphs one pixel further apart than text in it: its width,
// and drawing it with its top left corner at (x, y).
std::uint32_t label_width(const std::string& text);
void draw_label(bitmap& picture, const std::string& text, std::uint32_t x, std::uint32_t y);

} // namespace glyphpak
