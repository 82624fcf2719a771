// Imports a set of codes from any font FreeType reads (BDF, PCF, Windows FON/FNT, bitmap
// strikes, TrueType and OpenType outlines) or from a console font (PSF 1 or 2, plain or gzip'd)
// into a font block, with what the block cannot carry: where the font came from, the code page
// its codes stand for and the baseline. Outlines are rendered monochrome, hinted for a
// monochrome target.
#pragma once

#include "glyphpak/definition/metadata.h"
#include "glyphpak/encoding/code_pages.h"
#include "glyphpak/import/code_selection.h"
#include "glyphpak/log/reporter.h"
#include "glyphpak/package/font_block.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphpak {

// One font file and what is taken from it.
struct import_source {
    std::string path;
    code_set codes; // the codes to draw; the block holds the lowest to the highest drawn
    code_set named; // those whose absence from the font is said one by one
    std::optional<std::uint32_t> size; // pixels: the strike of a bitmap font, or the size to render
    // Codes drawn with another character of the font than their code page's (--map): a code
    // point of the font's Unicode map, or the font's own code where it has none. Ascending
    // codes, each of them in `codes`.
    std::vector<code_point_override> mapped;
};

// Several sources make one font: each code is drawn by the first source that draws it, all on
// one baseline, the cell as tall as the tallest above and below it.
struct import_request {
    std::vector<import_source> sources;
    const code_page* encoding = nullptr; // the code page of the codes; nullptr: latin1, default
    // A code that two sources draw is refused, unless the first source's glyph is to be taken.
    bool first_wins = false;
    // The cell only as high as the rows the chosen glyphs ink; the ascent recorded is the
    // cropped cell's, so that fonts of one list keep a common baseline.
    bool crop = false;
    // Dense codes, for one source: the characters of `dense_choice` that the font has, at
    // consecutive codes in code-point order from the lowest (the lowest code point itself when
    // the codes fit below 256, else 256 minus their count); the source's `codes`, `named` and
    // `mapped` are then not read.
    bool dense = false;
    code_point_choice dense_choice;
};

enum class import_status {
    ok,
    unreadable, // FreeType cannot open the file or load a glyph, or a console font is damaged
    usage,      // the size asked for does not exist, none was given where one is needed, or two
                // sources draw a code without first_wins
    refused,    // the font does not fit the block format, or has none of the codes
};

struct imported_font {
    font_block block;
    // Source: "<family> <style>, <pixel size> px" (a console font: its file name), the
    // sources' joined by " + "; encoding: empty when only fonts' own codes were taken; code
    // points: with dense codes, or the code page and the codes --map placed, instead of the
    // encoding; ascent: when a source has a baseline.
    font_metadata metadata;
};

// Reports what was changed on the way (a trimmed range, a grown cell, a code two sources draw
// under first_wins) as warnings and why the import failed as errors, each about the font file,
// in the order they are found.
import_status import_font(const import_request& request, imported_font& font, reporter& out);

} // namespace glyphpak
