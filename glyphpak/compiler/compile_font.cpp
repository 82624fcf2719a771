#include "glyphpak/compiler/compile_font.h"

#include "glyphpak/format/layout.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/run_log.h"
#include "glyphpak/messages.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/text/scan.h"

#include <cstring>
#include <memory>
#include <source_location>

namespace glyphpak {

namespace {

const char* path_of(const compile_state& state) {
    return state.path->c_str();
}

void log_fault(const compile_state& state, const char* format,
               std::source_location where = std::source_location::current()) {
    log_message(format_message(format, path_of(state)), where);
}

void log_value_fault(const compile_state& state, const char* format, std::uint32_t value,
                     std::source_location where = std::source_location::current()) {
    log_message(format_message(format, path_of(state), static_cast<unsigned long>(value)), where);
}

// Header loop: stores the ";" lines; the first other line stays pending for the glyph section.
bool read_header_block(compile_state& state) {
    line_reader& reader = *state.reader;
    while (!reader.at_end()) {
        const bool got_line = reader.read_line(state.line);
        if (reader.has_error()) {
            log_message(format_message(msg::error_fgets,
                                       platform::system_error_text(reader.error_number()),
                                       path_of(state)));
            return false;
        }
        if (!got_line) {
            log_fault(state, msg::bad_header_2);
            return false;
        }
        const std::string_view text = state.line.text();
        if (text.empty() || text.front() != header_mark) {
            state.line_pending = true;
            return true;
        }
        if (state.header_count == max_header_lines) {
            log_fault(state, msg::bad_header_1);
            return false;
        }
        stored_line& stored = state.header_lines[state.header_count++];
        std::memcpy(stored.text, text.data(), text.size());
        stored.text[text.size()] = '\0';
        stored.length = text.size();
    }
    return true;
}

// The text of a value line from its last ":" on, or an empty view when it has none.
bool value_text(const stored_line& line, std::string_view& value) {
    const std::string_view text = line.view();
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    value = text.substr(colon);
    return true;
}

// The log names the line that reads the field, so each field's faults have their own place.
bool read_code(const compile_state& state, const stored_line& line, const char* no_colon,
               const char* invalid, std::uint8_t& code,
               std::source_location where = std::source_location::current()) {
    std::string_view value;
    if (!value_text(line, value)) {
        log_fault(state, no_colon, where);
        return false;
    }
    std::uint32_t number = 0;
    if (!scan_colon_number(value, number) || number > max_char_code) {
        log_value_fault(state, invalid, number, where);
        return false;
    }
    code = static_cast<std::uint8_t>(number);
    return true;
}

bool read_kind(compile_state& state, const stored_line& line) {
    std::string_view value;
    if (!value_text(line, value)) {
        log_fault(state, msg::bad_header_6a);
        return false;
    }
    std::string_view word;
    scan_colon_word(value, word);
    if (word != "monospaced" && word != "proportional") {
        log_message(format_message(msg::bad_header_6b, path_of(state), std::string(word).c_str()));
        return false;
    }
    state.proportional = word == "proportional";
    return true;
}

bool read_dimension(const compile_state& state, const stored_line& line, const char* no_colon,
                    const char* invalid, const char* too_large, std::uint32_t limit,
                    std::uint8_t& dimension,
                    std::source_location where = std::source_location::current()) {
    std::string_view value;
    if (!value_text(line, value)) {
        log_fault(state, no_colon, where);
        return false;
    }
    std::uint32_t number = 0;
    if (!scan_colon_number(value, number) || number == 0 || number > max_header_value) {
        log_value_fault(state, invalid, number, where);
        return false;
    }
    if (number > limit) {
        log_value_fault(state, too_large, number, where);
        return false;
    }
    dimension = static_cast<std::uint8_t>(number);
    return true;
}

// The five values come from the last five header lines, in order; the first fault ends the call.
bool read_header_values(compile_state& state) {
    if (state.header_count < header_value_lines) {
        log_fault(state, msg::bad_header_3);
        return false;
    }
    const stored_line* values = state.header_lines + (state.header_count - header_value_lines);
    if (!read_code(state, values[0], msg::bad_header_4a, msg::bad_header_4b, state.first) ||
        !read_code(state, values[1], msg::bad_header_5a, msg::bad_header_5b, state.last) ||
        !read_kind(state, values[2]) ||
        !read_dimension(state, values[3], msg::bad_header_7a, msg::bad_header_7b,
                        msg::bad_header_7c, max_glyph_width, state.max_width) ||
        !read_dimension(state, values[4], msg::bad_header_8a, msg::bad_header_8b,
                        msg::bad_header_8c, max_glyph_height, state.height)) {
        return false;
    }
    if (state.last < state.first) {
        log_message(format_message(msg::bad_header_9, path_of(state), unsigned{state.last},
                                   unsigned{state.first}));
        return false;
    }
    return true;
}

void lay_out_font_header(compile_state& state) {
    state.block[0] = state.height;
    state.block[1] = state.first;
    state.block[2] = state.last;
    state.block[3] =
        static_cast<std::uint8_t>(state.max_width | (state.proportional ? proportional_bit : 0));
    state.j = glyph_records_start(state.first, state.last);
    state.glyphs_start = state.j;
    state.line_number = static_cast<unsigned long>(state.header_count); // at most 8
    state.next_code = state.first;
    state.phase = glyph_phase::waiting_for_character;
    state.rows = 0;
}

bool check_end(const compile_state& state) {
    if (state.j == state.glyphs_start) {
        log_fault(state, msg::bad_end_12);
        return false;
    }
    if (state.next_code != std::uint32_t{state.last} + 1) {
        log_fault(state, msg::bad_end_13);
        return false;
    }
    return true;
}

bool write_block(const compile_state& state, package_stream& package,
                 const std::string& package_path) {
    if (!write_fully(package, state.block, state.j)) {
        log_message(format_message(msg::error_fwrite,
                                   platform::system_error_text(package.error_number()),
                                   package_path.c_str()));
        // Reported once, here: the package is still finished with the fonts placed before, and
        // a stale error indicator would fail that rewrite with a second, misleading message.
        package.clear_error();
        return false;
    }
    return true;
}

} // namespace

std::uint32_t compile_font(const std::string& definition_path, package_stream& package,
                           const std::string& package_path) {
    // One zero-filled record per call: the block is built in place, nothing per line or glyph.
    auto state = std::make_unique<compile_state>();
    int open_error = 0;
    const file_handle file =
        open_file(platform::native_path(definition_path).c_str(), "rb", open_error);
    if (!file) {
        log_message(format_message(msg::error_fopen, platform::system_error_text(open_error),
                                   definition_path.c_str()));
        return 0;
    }
    file_source source(file.get());
    line_reader reader(source, definition_line_limit);
    state->reader = &reader;
    state->path = &definition_path;

    if (!read_header_block(*state) || !read_header_values(*state)) {
        return 0;
    }
    lay_out_font_header(*state);
    if (!read_glyph_section(*state) || !check_end(*state) ||
        !write_block(*state, package, package_path)) {
        return 0;
    }
    return static_cast<std::uint32_t>(state->j);
}

} // namespace glyphpak
