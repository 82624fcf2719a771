// Compiles one font definition file into one font block and appends it to the package stream.
// The file has a header block (5 to 8 lines starting with ";", the last five giving the first
// and last code, the kind, the maximum width and the height) and then the glyph section.
#pragma once

#include "glyphpak/format.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/text/line_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace glyphpak {

enum class glyph_phase { waiting_for_character, first_row, further_rows };

struct stored_line {
    char text[definition_line_limit + 1];
    std::size_t length;
    std::string_view view() const { return std::string_view(text, length); }
};

// Everything one call of compile_font works on.
struct compile_state {
    line_reader* reader = nullptr;
    const std::string* path = nullptr; // the definition path, for messages
    text_line line{};                  // the line being handled
    bool line_pending = false;         // the header loop read the glyph section's first line

    stored_line header_lines[max_header_lines];
    std::size_t header_count = 0;
    unsigned long line_number = 0;

    std::uint8_t first = 0;
    std::uint8_t last = 0;
    bool proportional = false;
    std::uint8_t max_width = 0;
    std::uint8_t height = 0;

    std::uint8_t block[block_capacity] = {};
    std::size_t j = 0; // bytes of the block laid out so far
    std::size_t glyphs_start = 0;

    glyph_phase phase = glyph_phase::waiting_for_character;
    std::uint32_t next_code = 0; // reaches last + 1 = 256
    std::uint32_t rows = 0;
    std::size_t width = 0;
};

// Returns the block size (9 to 65,536), or 0 after logging the failure. The definition file is
// always closed before the return; on failure nothing reaches the package stream unless the final
// write itself fails part-way.
std::uint32_t compile_font(const std::string& definition_path, package_stream& package,
                           const std::string& package_path);

// Reads the glyph section to the end of the file, drawing each row into the block. Returns false
// after logging the first fault.
bool read_glyph_section(compile_state& state);

} // namespace glyphpak
