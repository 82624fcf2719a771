// The glyph section: index lines introduce characters in ascending order, each followed by
// exactly `height` rows of "." and "#". Every check happens on the line that triggers it, so the
// first fault in file order is the one reported.
#include "glyphpak/compiler/compile_font.h"
#include "glyphpak/format/layout.h"
#include "glyphpak/compiler/row_packer.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/run_log.h"
#include "glyphpak/messages.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/text/scan.h"

#include <source_location>
#include <string>

namespace glyphpak {

namespace {

constexpr char line_feed = '\n';

void log_line_fault(const compile_state& state, const char* format,
                    std::source_location where = std::source_location::current()) {
    log_message(format_message(format, state.path->c_str(), state.line_number), where);
}

void log_quoted_line_fault(const compile_state& state, const char* format, std::string_view text,
                           std::source_location where = std::source_location::current()) {
    log_message(
        format_message(format, state.path->c_str(), state.line_number, std::string(text).c_str()),
        where);
}

enum class next_line_result { line, end_of_section, read_failed };

// Obtains the next line to handle: the one the header loop left pending, else a new one.
next_line_result next_line(compile_state& state) {
    line_reader& reader = *state.reader;
    if (state.line_pending) {
        state.line_pending = false;
    } else {
        reader.read_line(state.line);
    }
    if (reader.has_error()) {
        log_message(format_message(msg::error_fgets,
                                   platform::system_error_text(reader.error_number()),
                                   state.path->c_str()));
        return next_line_result::read_failed;
    }
    // A last line without a line end arrives with end of file set; it is not handled.
    return reader.at_end() ? next_line_result::end_of_section : next_line_result::line;
}

bool start_character(compile_state& state, std::string_view text) {
    if (!text.empty() && text.front() == line_feed) {
        return true; // empty lines may stand between characters
    }
    std::uint32_t code = 0;
    if (!scan_number(text, code) || code > state.last || code < state.next_code) {
        log_line_fault(state, msg::bad_glyph_11a);
        return false;
    }
    if (code > state.next_code) {
        log_message(format_message(msg::warning_skipping, state.path->c_str(), state.line_number,
                                   static_cast<unsigned long>(state.next_code),
                                   static_cast<unsigned long>(code - 1)));
        state.next_code = code;
    }
    // An entry stored at j = 65,536 wraps to 0; the next row then fails, so it is never written.
    put_u16(state.block + offset_entry_position(state.first, state.next_code), state.j & 0xFFFF);
    state.rows = 0;
    state.phase = glyph_phase::first_row;
    return true;
}

bool start_glyph_record(compile_state& state, std::size_t width) {
    if (state.j + 1 >= block_capacity) {
        log_line_fault(state, msg::bad_glyph_11c);
        return false;
    }
    if (width > state.max_width) {
        log_line_fault(state, msg::bad_glyph_11d);
        return false;
    }
    state.width = width;
    state.block[state.j] = static_cast<std::uint8_t>(width);
    state.block[state.j + 1] = static_cast<std::uint8_t>(bytes_per_row(width));
    state.j += glyph_header_size;
    state.phase = glyph_phase::further_rows;
    return true;
}

// The line's last character is taken to be its line end; the pattern is what comes before it.
bool draw_row(compile_state& state, std::string_view text) {
    if (text.size() < 2) {
        log_quoted_line_fault(state, msg::bad_glyph_11b, text);
        return false;
    }
    const std::size_t width = text.size() - 1;
    if (state.phase == glyph_phase::first_row && !start_glyph_record(state, width)) {
        return false;
    }
    if (width != state.width) {
        log_line_fault(state, msg::bad_glyph_11e);
        return false;
    }
    switch (pack_row(text.data(), width, state.block, state.j)) {
    case row_fault::none:
        break;
    case row_fault::bad_pixel:
        log_quoted_line_fault(state, msg::bad_glyph_11f, text);
        return false;
    case row_fault::full_byte_past_end:
        log_line_fault(state, msg::bad_glyph_11g);
        return false;
    case row_fault::last_byte_past_end:
        log_line_fault(state, msg::bad_glyph_11h);
        return false;
    }
    if (++state.rows == state.height) {
        state.phase = glyph_phase::waiting_for_character;
        ++state.next_code;
    }
    return true;
}

} // namespace

bool read_glyph_section(compile_state& state) {
    while (!state.reader->at_end()) {
        const next_line_result next = next_line(state);
        if (next != next_line_result::line) {
            return next == next_line_result::end_of_section;
        }
        ++state.line_number;
        const std::string_view text = state.line.text();
        const bool handled = state.phase == glyph_phase::waiting_for_character
                                 ? start_character(state, text)
                                 : draw_row(state, text);
        if (!handled) {
            return false;
        }
    }
    return true;
}

} // namespace glyphpak
