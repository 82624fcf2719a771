// The glyph section: index lines introduce characters in ascending order, each followed by
// exactly `height` rows of "." and "#". Every check happens on the line that triggers it, so the
// first fault in file order is the one reported.
#include "glyphpak/compiler/compile_state.h"
#include "glyphpak/compiler/row_packer.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "glyphpak/log/report.h"
#include "glyphpak/package/block_builder.h"
#include "glyphpak/package/layout.h"
#include "glyphpak/text/scan.h"
#include "glyphpak/timing/phase_times.h"

#include <source_location>
#include <string>

namespace glyphpak {

namespace {

// A fault on the line being handled, quoting the line where the message shows it.
void report_line_fault(compile_state& state, const char* format, definition_fault fault,
                       std::source_location where = std::source_location::current()) {
    report(*state.out, message_severity::error,
           format_message(format, state.path->c_str(), state.line_number),
           state.at(state.line_number), where);
    note_fault(state, fault, state.line_number);
    note_line_text(state);
}

void report_quoted_line_fault(compile_state& state, const char* format, definition_fault fault,
                              std::string_view text,
                              std::source_location where = std::source_location::current()) {
    report(
        *state.out, message_severity::error,
        format_message(format, state.path->c_str(), state.line_number, std::string(text).c_str()),
        state.at(state.line_number), where);
    note_fault(state, fault, state.line_number);
    note_line_text(state);
}

// Which of the three reasons refuses an index line; false when it is accepted.
bool refused_index(const compile_state& state, std::string_view text, std::uint32_t& code,
                   index_case& why) {
    if (!scan_number(text, code)) {
        why = index_case::not_a_number;
    } else if (code > state.last) {
        why = index_case::above_last;
    } else if (code < state.next_code) {
        why = index_case::not_above_latest;
    } else {
        return false;
    }
    return true;
}

enum class next_line_result { line, end_of_section, read_failed };

// Obtains the next line to handle: the one the header loop left pending, else a new one.
next_line_result next_line(compile_state& state) {
    line_reader& reader = *state.reader;
    if (state.line_pending) {
        state.line_pending = false;
    } else if (reader.read_line(state.line)) {
        ++state.lines_read;
    }
    if (reader.has_error()) {
        report_read_failure(state);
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
    index_case why = index_case::not_a_number;
    if (refused_index(state, text, code, why)) {
        state.found.index = why;
        state.found.index_number = code;
        report_line_fault(state, msg::code_line_invalid, definition_fault::index_invalid);
        return false;
    }
    if (code > state.next_code) {
        report(*state.out, message_severity::warning,
               format_message(msg::warning_skipping, state.path->c_str(), state.line_number,
                              static_cast<unsigned long>(state.next_code),
                              static_cast<unsigned long>(code - 1)),
               state.at(state.line_number));
        state.next_code = code;
    }
    // An entry stored at 65,536 wraps to 0; the next row then fails, so it is never written.
    point_entry(state.bytes(), state.first, state.next_code, state.block_size);
    state.rows = 0;
    state.phase = glyph_phase::first_row;
    state.found.character_line = state.line_number;
    return true;
}

bool start_glyph_record(compile_state& state, std::size_t width) {
    if (state.block_size + 1 >= block_capacity) {
        report_line_fault(state, msg::block_full_at_glyph, definition_fault::glyph_too_large);
        return false;
    }
    if (width > state.max_width) {
        report_line_fault(state, msg::row_wider_than_header,
                          definition_fault::row_wider_than_maximum);
        return false;
    }
    state.width = width;
    state.block_size =
        begin_glyph_record(state.bytes(), state.block_size, static_cast<std::uint32_t>(width));
    state.phase = glyph_phase::further_rows;
    return true;
}

// A row drawn: after `height` of them the character is complete.
void count_row(compile_state& state) {
    if (++state.rows == state.height) {
        state.found.last_row_line = state.line_number;
        state.phase = glyph_phase::waiting_for_character;
        ++state.next_code;
    }
}

// The line's last character is taken to be its line end; the pattern is what comes before it.
bool draw_row(compile_state& state, std::string_view text) {
    state.found.row_length = text.empty() ? 0 : text.size() - 1;
    if (text.size() < 2) {
        report_quoted_line_fault(state, msg::row_without_pixels, definition_fault::row_empty, text);
        return false;
    }
    const std::size_t width = text.size() - 1;
    if (state.phase == glyph_phase::first_row && !start_glyph_record(state, width)) {
        return false;
    }
    if (width != state.width) {
        report_line_fault(state, msg::row_width_differs, definition_fault::row_width_differs);
        return false;
    }
    const row_classes classes{state.line.classes, state.line.first_class};
    switch (pack_row(text.data(), classes, width, state.bytes(), state.block_size)) {
    case row_fault::none:
        break;
    case row_fault::bad_pixel:
        report_quoted_line_fault(state, msg::row_pixel_invalid, definition_fault::row_bad_character,
                                 text);
        return false;
    case row_fault::full_byte_past_end:
        report_line_fault(state, msg::block_full_in_row, definition_fault::row_byte_too_large);
        return false;
    case row_fault::last_byte_past_end:
        report_line_fault(state, msg::block_full_at_row_end, definition_fault::row_end_too_large);
        return false;
    }
    count_row(state);
    return true;
}

// The common case of a further row, taken without the line-by-line steps: the row's pixels and
// its line feed are already in the reader's buffer, every pixel is "." or "#" (so no line feed
// or NUL comes before the one at the row's width) and its bytes fit. It is then exactly the line
// the reader would deliver next, and it passes every check of draw_row. Returns false, having
// taken nothing, for any other line.
bool take_whole_row(compile_state& state) {
    text_line rest;
    state.reader->peek(rest);
    const row_classes classes{rest.classes, rest.first_class};
    if (state.line_pending || !rest.line_feed_at(state.width) ||
        !pack_whole_row(classes, state.width, state.bytes(), state.block_size)) {
        return false;
    }
    state.reader->skip_line(state.width + 1);
    ++state.lines_read;
    ++state.line_number;
    state.found.row_length = state.width;
    count_row(state);
    return true;
}

} // namespace

bool read_glyph_section(compile_state& state) {
    const phase_scope packing(run_phase::pack);
    while (!state.reader->at_end()) {
        if (state.phase == glyph_phase::further_rows && take_whole_row(state)) {
            continue;
        }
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
