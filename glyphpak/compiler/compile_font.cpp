/*
 * Turns one font definition into a block in stages that share a single compile_state: read the ";"
 * lines, check the five values, lay out the font header, run the glyph section reader, then check
 * what the end of the file left undone. A stage that finds a fault reports it, notes it in
 * state.found and returns false, which skips the later stages. The order matters, because the
 * layout depends on checked values and the glyph section starts from the counters the layout sets.
 * The caller's findings are filled in after the last stage that ran, whether or not it succeeded,
 * and block.size becomes non-zero only on success.
 */
#include "glyphpak/compiler/compile_font.h"

#include "glyphpak/compiler/compile_state.h"
#include "glyphpak/definition/definition_lines.h"
#include "glyphpak/definition/header_block.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "glyphpak/log/report.h"
#include "glyphpak/package/block_builder.h"
#include "glyphpak/package/layout.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/text/scan.h"

#include <source_location>
#include <span>
#include <string>

namespace glyphpak {

namespace {

constexpr auto fault = message_severity::error;
// A file that could not be opened or read is reported at its first line.
constexpr unsigned long file_failure_line = 1;

const char* path_of(const compile_state& state) {
    return state.path->c_str();
}

// The file's last line, for the faults found at its end; an empty file has line 1 only.
unsigned long last_line(const compile_state& state) {
    return state.lines_read == 0 ? 1 : state.lines_read;
}

// Line `k` (0 to 4) of the five value lines.
unsigned long value_line(const compile_state& state, std::size_t k) {
    return state.header.value_line_number(k);
}

// Header loop: the header block keeps the ";" lines; the first other line stays pending for the
// glyph section.
bool read_header_block(compile_state& state) {
    line_reader& reader = *state.reader;
    // The loop can also leave through its condition: a last ";" line without a line end sets end
    // of file as it is read. That counts as success here, with no line pending, and the later
    // checks decide what is wrong.
    while (!reader.at_end()) {
        const bool got_line = reader.read_line(state.line);
        // The error is tested before the missing line, so that a failed read is not reported as a
        // file that ends in its header.
        if (reader.has_error()) {
            report_read_failure(state);
            return false;
        }
        if (!got_line) {
            report(*state.out, fault, format_message(msg::file_ends_in_header, path_of(state)),
                   state.at(last_line(state)));
            note_fault(state, definition_fault::file_ends_in_header, last_line(state));
            return false;
        }
        ++state.lines_read;
        switch (state.header.take(state.line.text())) {
        case header_block::step::kept:
            break;
        case header_block::step::ended:
            // The line is already in state.line and already counted. The flag makes next_line hand
            // it over instead of reading on, which would lose the first index line.
            state.line_pending = true;
            return true;
        case header_block::step::too_many:
            report(*state.out, fault, format_message(msg::too_many_header_lines, path_of(state)),
                   state.at(state.lines_read));
            note_fault(state, definition_fault::too_many_header_lines, state.lines_read);
            return false;
        }
    }
    return true;
}

// The text of value line `k` from its last ":" on, or false when it has none. The line is noted
// as read, for the tools that explain what it gave.
bool value_text(compile_state& state, std::size_t k, std::string_view& value) {
    const std::string_view text = state.header.value_line(k);
    value_reading& reading = state.found.values[k];
    // Set before the colon is looked for: a non-zero line is how describe_findings knows that this
    // value line was reached, even if it has no ":".
    reading.line = value_line(state, k);
    // The search runs from the right, so a label may contain colons itself: in "; code: first: 33"
    // the value is ": 33". The ":" stays in the view because the scanners expect it.
    const std::size_t colon = text.rfind(value_mark);
    if (colon == std::string_view::npos) {
        return false;
    }
    reading.has_colon = true;
    reading.colon = colon;
    value = text.substr(colon);
    return true;
}

// Scans the number and records it before any range check, so the findings also show a number that
// is then refused. The scan counts its end from the colon, so the colon's position is added: with
// the colon at 8 and an end of 4, the number ends at 12 in the line.
bool scan_value_number(compile_state& state, std::size_t k, std::string_view value,
                       std::uint32_t& number) {
    value_reading& reading = state.found.values[k];
    std::size_t end = 0;
    reading.has_number = scan_colon_number(value, number, end);
    reading.number = number;
    reading.value_end = reading.colon + end;
    return reading.has_number;
}

void note_value_fault(compile_state& state, definition_fault found, std::size_t k) {
    // The cast relies on value_slot listing its members in header order, so that 3 becomes
    // max_width.
    state.found.slot = static_cast<value_slot>(k);
    note_fault(state, found, value_line(state, k));
}

// The log names the line that reads the field, so each field's faults have their own place.
bool read_code(compile_state& state, std::size_t k, const char* no_colon, const char* invalid,
               std::uint8_t& code, std::source_location where = std::source_location::current()) {
    const message_place place = state.at(value_line(state, k));
    std::string_view value;
    if (!value_text(state, k, value)) {
        report(*state.out, fault, format_message(no_colon, path_of(state)), place, where);
        note_value_fault(state, definition_fault::value_without_colon, k);
        return false;
    }
    std::uint32_t number = 0;
    // The range is checked on the 32-bit number, before it is narrowed to a byte. On a fault
    // `code` keeps its old value, and the refused number is found only in the value reading.
    if (!scan_value_number(state, k, value, number) || number > max_char_code) {
        report(*state.out, fault,
               format_message(invalid, path_of(state), static_cast<unsigned long>(number)), place,
               where);
        note_value_fault(state, definition_fault::value_invalid, k);
        return false;
    }
    code = static_cast<std::uint8_t>(number);
    return true;
}

bool read_kind(compile_state& state, std::size_t k) {
    const message_place place = state.at(value_line(state, k));
    std::string_view value;
    if (!value_text(state, k, value)) {
        report(*state.out, fault, format_message(msg::kind_without_colon, path_of(state)), place);
        note_value_fault(state, definition_fault::value_without_colon, k);
        return false;
    }
    std::string_view word;
    value_reading& reading = state.found.values[k];
    reading.has_number = scan_colon_word(value, word);
    // `word` is a view into `value`, so the pointer difference is its distance from the colon. A
    // five-letter word starting two characters after a colon at 6 ends at 6 + 2 + 5 = 13.
    reading.value_end =
        reading.colon + static_cast<std::size_t>(word.data() - value.data()) + word.size();
    if (!read_kind_word(word, state.proportional)) {
        report(*state.out, fault,
               format_message(msg::kind_invalid, path_of(state), std::string(word).c_str()), place);
        note_value_fault(state, definition_fault::value_invalid, k);
        return false;
    }
    return true;
}

// Reads the maximum width or the height. Two upper bounds apply, each with its own message: a
// number above max_header_value is invalid, while one within it but above `limit` is too large.
bool read_dimension(compile_state& state, std::size_t k, const char* no_colon, const char* invalid,
                    const char* too_large, std::uint32_t limit, std::uint8_t& dimension,
                    std::source_location where = std::source_location::current()) {
    const message_place place = state.at(value_line(state, k));
    std::string_view value;
    if (!value_text(state, k, value)) {
        report(*state.out, fault, format_message(no_colon, path_of(state)), place, where);
        note_value_fault(state, definition_fault::value_without_colon, k);
        return false;
    }
    std::uint32_t number = 0;
    // Zero must be refused: count_row compares the row count with the height after adding one, so
    // with a height of 0 a character would not complete after its rows.
    if (!scan_value_number(state, k, value, number) || number == 0 || number > max_header_value) {
        report(*state.out, fault,
               format_message(invalid, path_of(state), static_cast<unsigned long>(number)), place,
               where);
        note_value_fault(state, definition_fault::value_invalid, k);
        return false;
    }
    if (number > limit) {
        report(*state.out, fault,
               format_message(too_large, path_of(state), static_cast<unsigned long>(number)), place,
               where);
        note_value_fault(state, definition_fault::value_too_large, k);
        return false;
    }
    dimension = static_cast<std::uint8_t>(number);
    return true;
}

// The five values come from the last five header lines, in order; the first fault ends the call.
bool read_header_values(compile_state& state) {
    if (!state.header.complete()) { // more than 8 were refused as they came
        report(*state.out, fault, format_message(msg::too_few_header_lines, path_of(state)),
               state.at(last_line(state)));
        note_fault(state, definition_fault::too_few_header_lines, last_line(state));
        if (state.line_pending) {
            note_line_text(state); // the line that ended the header block
        }
        return false;
    }
    if (!read_code(state, 0, msg::first_code_without_colon, msg::first_code_invalid, state.first) ||
        !read_code(state, 1, msg::last_code_without_colon, msg::last_code_invalid, state.last) ||
        !read_kind(state, 2) ||
        !read_dimension(state, 3, msg::width_without_colon, msg::width_invalid,
                        msg::width_above_limit, max_glyph_width, state.max_width) ||
        !read_dimension(state, 4, msg::height_without_colon, msg::height_invalid,
                        msg::height_above_limit, max_glyph_height, state.height)) {
        return false;
    }
    // Equal codes pass and give a font of one character. The offset table has last - first + 1
    // entries, so a lower last code would leave it without a meaningful size. The fault is placed
    // on the last code's line.
    if (state.last < state.first) {
        report(*state.out, fault,
               format_message(msg::last_code_below_first, path_of(state), unsigned{state.last},
                              unsigned{state.first}),
               state.at(value_line(state, 1)));
        note_value_fault(state, definition_fault::last_below_first, 1);
        return false;
    }
    state.found.header_read = true;
    return true;
}

// Needs the checked header values. Codes 33 to 126, for example, take a 4-byte header and 94
// two-byte offsets, so the first glyph record starts at 192.
void lay_out_font_header(compile_state& state) {
    state.glyphs_start = begin_block(state.bytes(), {state.height, state.first, state.last,
                                                     state.max_width, state.proportional});
    state.block_size = state.glyphs_start;
    // The glyph section adds one before it handles a line, so after six header lines the pending
    // line gets number 7.
    state.line_number = static_cast<unsigned long>(state.header.count()); // at most 8
    state.next_code = state.first;
    state.phase = glyph_phase::waiting_for_character;
    state.rows = 0;
}

// Runs only when the glyph section ended without a fault, and finds what only the end of the file
// can show.
bool check_end(compile_state& state) {
    if (state.lines_read > state.line_number) {
        note_line_text(state); // the last line, not handled for want of a line end
    }
    // The block has not grown since the header was laid out, so no glyph record was begun. This is
    // tested first because the next check would also fail and give the less exact message.
    if (state.block_size == state.glyphs_start) {
        report(*state.out, fault, format_message(msg::no_characters, path_of(state)),
               state.at(last_line(state)));
        note_fault(state, definition_fault::no_rows, last_line(state));
        return false;
    }
    // next_code moves past a code only when its last row is drawn, so a file that stops inside the
    // last character fails here too. Codes skipped earlier do not matter, but the last one must be
    // drawn: with 126 as the last code, next_code must be 127.
    if (state.next_code != std::uint32_t{state.last} + 1) {
        report(*state.out, fault, format_message(msg::characters_missing, path_of(state)),
               state.at(last_line(state)));
        note_fault(state, definition_fault::rows_missing, last_line(state));
        return false;
    }
    return true;
}

bool compile_opened(compile_state& state) {
    if (!read_header_block(state) || !read_header_values(state)) {
        return false;
    }
    lay_out_font_header(state);
    return read_glyph_section(state) && check_end(state);
}

} // namespace

void report_read_failure(compile_state& state, std::source_location where) {
    report_system_error(*state.out, msg::error_fgets, state.reader->error_number(), *state.path,
                        state.at(file_failure_line), where);
    note_fault(state, definition_fault::read_failed, file_failure_line);
}

// The parameter hides the severity constant of the same name inside this function.
void note_fault(compile_state& state, definition_fault fault, unsigned long line) {
    state.found.fault = fault;
    state.found.fault_line = line;
}

// Copied because the view's text belongs to the reader, which does not outlive
// compile_font_source.
void note_line_text(compile_state& state) {
    state.found.line_text = std::string(state.line.text());
}

std::uint32_t compile_font(const std::string& definition_path, font_block& block, reporter& report,
                           compile_findings* findings) {
    // Cleared before the open, so that a failed open also leaves an empty block.
    block.size = 0;
    int open_error = 0;
    const std::string native = platform::native_path(definition_path);
    const file_handle file = open_file(native.c_str(), "rb", open_error);
    if (!file) {
        report_system_error(report, msg::error_fopen, open_error, definition_path,
                            {native, file_failure_line});
        // compile_font_source is not reached on this path, so the findings are reset here;
        // otherwise a reused object would keep values from an earlier call.
        if (findings != nullptr) {
            *findings = compile_findings{};
            findings->fault = definition_fault::open_failed;
            findings->fault_line = file_failure_line;
        }
        return 0;
    }
    file_source source(file.get());
    return compile_font_source(definition_path, source, block, report, findings);
}

namespace {

void describe_findings(const compile_state& state, compile_findings& findings) {
    // This replaces the whole object, so it must come before the fields filled in below.
    findings = state.found;
    for (std::size_t k = 0; k < header_value_lines; ++k) {
        // Value lines are read only once the header block is complete, so a non-zero line also
        // means that header.value_line has this line to give.
        if (findings.values[k].line != 0) {
            findings.values[k].text = std::string(state.header.value_line(k));
        }
    }
    findings.header_lines = state.header.count();
    // Which lines are free is settled only by the last five being the values, so an incomplete
    // header gives neither free lines nor metadata.
    if (state.header.complete()) {
        const std::span<const std::string> free = state.header.free_lines();
        findings.free_header_lines.assign(free.begin(), free.end());
        findings.metadata = read_metadata(free);
    }
    findings.first = state.first;
    findings.last = state.last;
    findings.proportional = state.proportional;
    findings.max_width = state.max_width;
    findings.height = state.height;
    findings.lines_read = state.lines_read;
    // Still 0 when the call ended in the header. A glyph section line that was refused is
    // included, since it is numbered before it is handled.
    findings.lines_handled = state.line_number;
    findings.in_character = state.phase != glyph_phase::waiting_for_character;
    findings.next_code = state.next_code;
    findings.rows = state.rows;
    findings.width = state.width;
    findings.block_size = state.block_size;
}

} // namespace

std::uint32_t compile_font_source(const std::string& definition_path, byte_source& source,
                                  font_block& block, reporter& report, compile_findings* findings,
                                  vector_path path) {
    block.size = 0;
    // The state borrows the report, path, block and reader by pointer, and all of them outlive it
    // within this call.
    compile_state state;
    state.out = &report;
    state.path = &definition_path;
    state.file = platform::native_path(definition_path);
    state.block = &block;
    line_reader reader = definition_line_reader(source, path);
    state.reader = &reader;
    const bool compiled = compile_opened(state);
    // Done before the failure return, because the findings matter most when the call failed.
    if (findings != nullptr) {
        describe_findings(state, *findings);
    }
    if (!compiled) {
        return 0;
    }
    // Set last: after a fault the block may already hold part of a font, and its size of 0 marks
    // those bytes as not usable.
    block.size = state.block_size;
    return static_cast<std::uint32_t>(state.block_size);
}

} // namespace glyphpak
