// Inside the compiler: the record one compile_font call works on, and the glyph section reader
// that the header part hands it to.
#pragma once

#include "glyphpak/compiler/compile_findings.h"
#include "glyphpak/definition/format.h"
#include "glyphpak/definition/header_block.h"
#include "glyphpak/log/reporter.h"
#include "glyphpak/package/font_block.h"
#include "glyphpak/text/line_reader.h"

#include <cstddef>
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

namespace glyphpak {

enum class glyph_phase { waiting_for_character, first_row, further_rows };

struct compile_state {
    line_reader* reader = nullptr;
    reporter* out = nullptr;
    const std::string* path = nullptr; // the definition path as given, for message texts
    std::string file;                  // the path opened, for message places
    font_block* block = nullptr;       // the block being laid out
    text_line line{};                  // the line being handled
    bool line_pending = false;         // the header loop read the glyph section's first line

    header_block header;           // its lines are lines 1 to header.count()
    unsigned long line_number = 0; // the glyph section line being handled
    unsigned long lines_read = 0;  // lines delivered so far: at the end, the file's last line

    std::uint8_t first = 0;
    std::uint8_t last = 0;
    bool proportional = false;
    std::uint8_t max_width = 0;
    std::uint8_t height = 0;

    std::size_t block_size = 0; // bytes of the block laid out so far
    std::size_t glyphs_start = 0;

    glyph_phase phase = glyph_phase::waiting_for_character;
    std::uint32_t next_code = 0; // reaches last + 1 = 256
    std::uint32_t rows = 0;
    std::size_t width = 0;

    // What a tool that explains the fault needs beyond the message: the fault, the value lines
    // as read and the glyph section's places. The fields above are copied in at the end.
    compile_findings found;

    message_place at(unsigned long file_line) const { return {file, file_line}; }
    std::uint8_t* bytes() const { return block->bytes; }
};

// Reports the failed read of the definition file, at its first line like a failed open.
void report_read_failure(compile_state& state,
                         std::source_location where = std::source_location::current());

// Reads the glyph section to the end of the file, drawing each row into the block. Returns false
// after reporting the first fault.
bool read_glyph_section(compile_state& state);

// Notes the fault that the message just reported names, at `line`.
void note_fault(compile_state& state, definition_fault fault, unsigned long line);
// Keeps the line being handled (a view into the reader) for the findings.
void note_line_text(compile_state& state);

} // namespace glyphpak
