// A font definition file as the editor holds it: every byte of the file, split into the pieces
// that a pixel edit touches, so that writing it back changes only what was drawn.
//
//  - header: the leading ";" lines, each with its exact text and line end; the last five carry
//    the first and last code, the kind, the maximum width and the height after their last ":";
//  - glyphs: one piece per character in ascending code order, each owning the empty lines before
//    it, its index line and its rows, byte for byte;
//  - tail: the empty lines after the last character and whatever the compiler never reads (a
//    Ctrl-Z and everything after it).
//
// The editor edits a `font_drawing` (the values and the rows as "." and "#" strings);
// write_definition() lays a drawing back onto the document: header values that changed go into
// their own lines, unchanged glyphs are copied, changed ones get new rows under their own index
// line, new ones are inserted in code order with the file's spacing and line ends.
#pragma once

#include "glyphpak/log/reporter.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak::edit {

// The font as the editor shows it. A code absent from `glyphs` is not drawn.
struct font_drawing {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    bool proportional = false;
    std::uint32_t max_width = 0;
    std::uint32_t height = 0;
    std::map<std::uint32_t, std::vector<std::string>> glyphs; // code -> rows of '.' and '#'

    bool operator==(const font_drawing&) const = default;
};

struct source_line {
    std::string text; // without its line end
    std::string end;  // "\n", "\r\n", or "" for a last line without one
};

struct glyph_piece {
    std::uint32_t code = 0;
    std::string bytes;      // the empty lines before it, the index line and the rows
    std::string index_line; // the index line, its line end included
    std::string leading;    // the empty lines before the index line
    std::vector<std::string> rows;
    std::string line_end; // the index line's end, used for rewritten rows
};

struct definition_document {
    std::vector<source_line> header;
    font_drawing values; // header values and the glyphs as the file holds them
    std::vector<glyph_piece> glyphs;
    std::string tail;
    std::string line_end = "\n"; // the file's own style, from its first line end
    std::string gap;             // the empty lines the file puts between two characters
    // The last row has no line end. The document reads it, so that the editor shows and keeps
    // it, but the compiler does not, so the font does not compile until it gets one.
    bool last_row_unread = false;
};

// Reads a definition file's bytes. Returns false after reporting why (one error, at the 1-based
// line it concerns, or line 0 for the file as a whole) when the file has no readable header or a
// glyph section that is not a sequence of characters of `height` equal rows, or when the compiler
// would split its lines otherwise (a NUL byte, a line longer than one read). A last line without
// a line end where a character may begin is not read, as by the compiler, and stays in the tail.
bool parse_definition(std::string_view bytes, definition_document& document, reporter& out);

// Checks what a drawing must satisfy to be written at all: codes and header values that fit
// their fields, `height` rows per glyph, rows of one length, at least one pixel wide, only "."
// and "#". Work that merely does not compile (a glyph wider than the maximum, codes outside the
// range) passes. Returns false after reporting what is wrong (one error).
bool drawing_writable(const font_drawing& drawing, reporter& out);

// The file's bytes with `drawing` in place of what the document holds. A drawing equal to
// document.values gives the original bytes.
std::string write_definition(const definition_document& document, const font_drawing& drawing);

} // namespace glyphpak::edit
