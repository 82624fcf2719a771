#include "glyphpak/lint/lint_notes.h"

#include "glyphpak/definition/format.h"
#include "glyphpak/package/layout.h"
#include "glyphpak/text/scan.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

namespace glyphpak {

namespace {

// A quoted line or value shows at most this many characters, so a note stays one short line.
constexpr std::size_t quote_limit = 40;

// Counts, lines and sizes alike; 64 bits whatever the platform's long.
std::string number(std::uint64_t value) {
    return std::to_string(value);
}

std::string counted(std::uint64_t count, const char* thing) {
    return number(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string_view without_line_end(std::string_view text) {
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    return text;
}

// `text` in double quotes, control characters shown as "?", cut with "..." past the limit.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < quote_limit; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        out += byte < 0x20 || byte == 0x7F ? '?' : text[i];
    }
    if (text.size() > quote_limit) {
        out += "...";
    }
    return out + "\"";
}

std::string quoted_line(std::string_view line) {
    return quoted(without_line_end(line));
}

// A character code with the character it stands for where that is printable ASCII.
std::string code_name(std::uint32_t code) {
    std::string out = number(code);
    if (code > 0x20 && code < 0x7F) {
        out += " '";
        out += static_cast<char>(code);
        out += "'";
    }
    return out;
}

std::string line_span(std::uint64_t from, std::uint64_t to) {
    return from == to ? "line " + number(from) : "lines " + number(from) + " to " + number(to);
}

std::string at_line(unsigned long line) {
    return "(line " + number(line) + ")";
}

const value_reading& reading(const compile_findings& found, value_slot slot) {
    return found.values[static_cast<std::size_t>(slot)];
}

const char* meaning(value_slot slot) {
    return header_value_names[static_cast<std::size_t>(slot)].meaning;
}

std::string value_labels() {
    std::string out;
    for (std::size_t k = 0; k < header_value_lines; ++k) {
        out += k == 0 ? "" : ", ";
        out += header_value_names[k].label;
    }
    return out;
}

// The text after the value line's last ":".
std::string_view value_after_colon(const value_reading& line) {
    return trim_white_space(std::string_view(line.text).substr(line.colon + 1));
}

// What follows the scanned number or word on its line, the line end left out.
std::string_view rest_after_value(const value_reading& line) {
    return trim_white_space(std::string_view(line.text).substr(line.value_end));
}

bool is_row(std::string_view line) {
    const std::string_view pattern = without_line_end(line);
    return !pattern.empty() && std::all_of(pattern.begin(), pattern.end(), [](char c) {
        return c == ink_pixel || c == background_pixel;
    });
}

bool reads_as_code(std::string_view line) {
    std::uint32_t code = 0;
    return scan_number(line, code);
}

// The last line of the file when the compiler did not handle it for want of a line end.
std::string unread_last_line(const compile_findings& found) {
    if (found.lines_read <= found.lines_handled) {
        return "";
    }
    return "; line " + number(found.lines_read) + " " + quoted_line(found.line_text) +
           ", the file's last line, has no line end and is not read";
}

std::string rows_of(const compile_findings& found) {
    return number(found.rows) + " of its " + counted(found.height, "row");
}

// When an index line stands where a row is due, the character before it is short of rows.
std::string index_line_as_row(const compile_findings& found) {
    if (!reads_as_code(found.line_text)) {
        return "";
    }
    if (found.rows == 0) {
        return "; code " + code_name(found.next_code) + " has no rows, so " +
               quoted_line(found.line_text) + " is read as its first row";
    }
    return "; code " + code_name(found.next_code) + " has " + rows_of(found) + ", so " +
           quoted_line(found.line_text) + " is read as row " + number(found.rows + 1);
}

std::string header_lines_note(const compile_findings& found) {
    switch (found.fault) {
    case definition_fault::too_many_header_lines:
        return "lines 1 to " + number(found.fault_line) +
               " all start with \";\", but a header has at most " + number(max_header_lines) +
               ": up to " + number(max_header_lines - header_value_lines) +
               " comments, then the 5 values; the glyph section starts at the first line without "
               "\";\"";
    case definition_fault::file_ends_in_header:
        if (found.lines_read == 0) {
            return "the file is empty: a font needs its header lines (" + value_labels() +
                   ") and a glyph section";
        }
        return "the file ends after " + counted(found.header_lines, "line") +
               " that start with \";\": no glyph section follows the header";
    default: // too_few_header_lines
        break;
    }
    const std::string needs =
        "; the header needs 5 value lines: " + value_labels() + ", each starting with \";\"";
    if (found.line_text.empty()) {
        return "the file ends after " + counted(found.header_lines, "header line") + needs;
    }
    if (found.header_lines == 0) {
        return "line 1, " + quoted_line(found.line_text) + ", does not start with \";\"" + needs;
    }
    return "only " + counted(found.header_lines, "line") + " start with \";\" before line " +
           number(found.header_lines + 1) + ", " + quoted_line(found.line_text) + needs;
}

// A scanned number, with the text it came from when that is not just its digits ("-1").
std::string read_as(const value_reading& line) {
    const std::string_view text = value_after_colon(line);
    if (text == number(line.number)) {
        return number(line.number) + " is";
    }
    return quoted(text) + " reads as " + number(line.number) + ",";
}

std::string code_value_note(const value_reading& line, value_slot slot) {
    if (!line.has_number) {
        return quoted(value_after_colon(line)) + " after the last \":\" is not a number; " +
               meaning(slot) + " is 0 to " + number(max_char_code);
    }
    return read_as(line) + " above " + number(max_char_code) + ", the largest character code";
}

std::string dimension_value_note(const value_reading& line, value_slot slot, std::uint32_t limit) {
    const std::string range = std::string(meaning(slot)) + " is 1 to " + number(limit);
    if (!line.has_number) {
        return quoted(value_after_colon(line)) + " after the last \":\" is not a number; " + range;
    }
    if (line.number == 0) {
        return "it is 0, but " + range;
    }
    return read_as(line) + " above " + number(max_header_value) + "; " + range;
}

std::string kind_value_note(const value_reading& line) {
    if (!line.has_number) {
        return "nothing follows the last \":\"; the type is \"monospaced\" or \"proportional\"";
    }
    const std::string_view word = trim_white_space(
        std::string_view(line.text).substr(line.colon + 1, line.value_end - line.colon - 1));
    return quoted(word) +
           " is not a type: the type is \"monospaced\" or \"proportional\", in lower case";
}

std::string header_value_note(const compile_findings& found) {
    const value_reading& line = reading(found, found.slot);
    const std::string which = "line " + number(line.line) + " gives " + meaning(found.slot);
    switch (found.fault) {
    case definition_fault::value_without_colon:
        return "line " + number(line.line) + ", " + quoted_line(line.text) + ", is read for " +
               meaning(found.slot) +
               " but has no \":\"; a value is read after its line's last \":\"";
    case definition_fault::value_invalid:
        if (found.slot == value_slot::first || found.slot == value_slot::last) {
            return which + ": " + code_value_note(line, found.slot);
        }
        if (found.slot == value_slot::kind) {
            return which + ": " + kind_value_note(line);
        }
        return which + ": " +
               dimension_value_note(line, found.slot,
                                    found.slot == value_slot::max_width ? max_glyph_width
                                                                        : max_glyph_height);
    case definition_fault::value_too_large:
        if (found.slot == value_slot::max_width) {
            return "the maximum width is " + number(line.number) + ", above " +
                   number(max_glyph_width) + ", the widest glyph a font block holds";
        }
        return "the height is " + number(line.number) + ", above " + number(max_glyph_height) +
               ", the most rows a font block holds";
    default: // last_below_first
        return "the last character code, " + number(found.last) + " " +
               at_line(reading(found, value_slot::last).line) + ", is below the first, " +
               number(found.first) + " " + at_line(reading(found, value_slot::first).line);
    }
}

std::string index_note(const compile_findings& found) {
    const std::uint32_t code = found.index_number;
    const std::uint32_t previous = found.next_code - 1; // the latest code drawn
    const bool drawn_any = found.last_row_line != 0;
    switch (found.index) {
    case index_case::above_last:
        return number(code) + " is above the last code, " + number(found.last) + " " +
               at_line(reading(found, value_slot::last).line);
    case index_case::not_above_latest:
        if (!drawn_any) {
            return number(code) + " is below the first code, " + number(found.first) + " " +
                   at_line(reading(found, value_slot::first).line);
        }
        return number(code) + (code == previous ? " repeats" : " is not above") +
               " the previous code, " + code_name(previous) + " " + at_line(found.character_line) +
               "; codes go up, each drawn once";
    case index_case::not_a_number:
        break;
    }
    if (drawn_any && found.last_row_line + 1 == found.fault_line && is_row(found.line_text)) {
        return "this line is a row, but code " + code_name(previous) + " " +
               at_line(found.character_line) + " already has its " + counted(found.height, "row") +
               ": it has more rows than the height, " + number(found.height) +
               "; a character code was due here";
    }
    if (found.next_code > found.last) {
        return quoted_line(found.line_text) + " follows the last code, " + number(found.last) +
               ", which is drawn; only empty lines may follow it";
    }
    return quoted_line(found.line_text) + " is not a number; a character code from " +
           number(found.next_code) + " to " + number(found.last) + " was due here";
}

std::string first_bad_character(std::string_view line, std::size_t length) {
    for (std::size_t k = 0; k < length && k < line.size(); ++k) {
        if (line[k] != ink_pixel && line[k] != background_pixel) {
            return quoted(line.substr(k, 1)) + " at column " + number(k + 1) +
                   " is not \".\" or \"#\"";
        }
    }
    return "a character is not \".\" or \"#\"";
}

std::string row_note(const compile_findings& found) {
    const std::string code =
        "code " + code_name(found.next_code) + " " + at_line(found.character_line);
    switch (found.fault) {
    case definition_fault::row_empty:
        return "the line is empty, but " + code + " has " + rows_of(found) +
               "; empty lines may stand only between characters";
    case definition_fault::glyph_too_large:
        return "the font block has reached " + number(found.block_size) + " of its " +
               number(block_capacity) + " bytes: " + code + " has no room for its glyph";
    case definition_fault::row_wider_than_maximum:
        return "the first row of " + code + " is " + counted(found.row_length, "pixel") +
               " wide, more than the maximum width, " + number(found.max_width) + " " +
               at_line(reading(found, value_slot::max_width).line) + index_line_as_row(found);
    case definition_fault::row_width_differs:
        return "this row is " + counted(found.row_length, "pixel") +
               " wide, but the first row of code " + code_name(found.next_code) + ", line " +
               number(found.character_line + 1) + ", is " + number(found.width) +
               index_line_as_row(found);
    case definition_fault::row_bad_character:
        return first_bad_character(found.line_text, found.row_length) + index_line_as_row(found);
    default: // row_byte_too_large, row_end_too_large
        return "row " + number(found.rows + 1) + " of " + code + " would pass the font block's " +
               number(block_capacity) + " bytes";
    }
}

std::string end_note(const compile_findings& found) {
    if (found.fault == definition_fault::no_rows) {
        if (found.in_character) {
            return "the file ends after the index line of code " + code_name(found.next_code) +
                   " " + at_line(found.character_line) + ", before its first row" +
                   unread_last_line(found);
        }
        if (found.lines_handled > found.header_lines) {
            return "the glyph section, " + line_span(found.header_lines + 1, found.lines_handled) +
                   ", holds only empty lines" + unread_last_line(found);
        }
        if (found.lines_read > found.lines_handled) {
            return "the glyph section's only line, line " + number(found.lines_read) + " " +
                   quoted_line(found.line_text) + ", has no line end and is not read";
        }
        return "the file ends with its header: line " + number(found.header_lines) +
               " has no line end and no glyph section follows";
    }
    if (found.in_character) {
        return "the file ends in code " + code_name(found.next_code) + " " +
               at_line(found.character_line) + ", after " + rows_of(found) +
               unread_last_line(found);
    }
    return "the file ends after code " + code_name(found.next_code - 1) + " " +
           at_line(found.character_line) + ", but the last code, " + number(found.last) + " " +
           at_line(reading(found, value_slot::last).line) + ", must be drawn" +
           unread_last_line(found);
}

// A name before the colon that says another value: the first other slot whose word it holds,
// when it holds none of its own.
std::optional<value_slot> named_slot(const value_reading& line, std::size_t own) {
    std::string name(std::string_view(line.text).substr(0, line.colon));
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    const auto holds = [&name](std::size_t k) {
        for (const char* word : header_value_names[k].words) {
            if (word != nullptr && name.find(word) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    if (holds(own)) {
        return std::nullopt;
    }
    for (std::size_t k = 0; k < header_value_lines; ++k) {
        if (k != own && holds(k)) {
            return static_cast<value_slot>(k);
        }
    }
    return std::nullopt;
}

std::string given_value(const value_reading& line, value_slot slot) {
    if (!line.has_number) {
        return "";
    }
    if (slot == value_slot::kind) {
        return ", " + std::string(trim_white_space(std::string_view(line.text).substr(
                          line.colon + 1, line.value_end - line.colon - 1)));
    }
    return ", " + number(line.number);
}

void name_warnings(const compile_findings& found, std::vector<lint_warning>& out) {
    for (std::size_t k = 0; k < header_value_lines; ++k) {
        const value_reading& line = found.values[k];
        if (line.line == 0 || !line.has_colon) {
            continue;
        }
        const std::optional<value_slot> named = named_slot(line, k);
        if (!named) {
            continue;
        }
        const auto slot = static_cast<value_slot>(k);
        const std::string name(
            trim_white_space(std::string_view(line.text).substr(1, line.colon - 1)));
        out.push_back({line.line, "the line is named " + quoted(name) + ", as " + meaning(*named) +
                                      ", but gives " + meaning(slot) + given_value(line, slot) +
                                      ": the values are the last 5 header lines, in the order " +
                                      value_labels()});
    }
}

void number_warnings(const compile_findings& found, std::vector<lint_warning>& out) {
    for (std::size_t k = 0; k < header_value_lines; ++k) {
        const value_reading& line = found.values[k];
        const auto slot = static_cast<value_slot>(k);
        if (slot == value_slot::kind || line.line == 0 || !line.has_number ||
            line.line == found.fault_line || rest_after_value(line).empty()) {
            continue;
        }
        out.push_back({line.line, quoted(value_after_colon(line)) + " gives " + meaning(slot) +
                                      " " + number(line.number) + ": the number ends before " +
                                      quoted(rest_after_value(line)) + ", which is ignored"});
    }
}

void width_warning(const compile_findings& found, const font_view& font,
                   std::vector<lint_warning>& out) {
    struct width_use {
        std::uint32_t first_code = 0;
        unsigned long glyphs = 0;
    };
    std::map<std::uint32_t, width_use> widths;
    for (std::uint32_t code = font.first(); code <= font.last(); ++code) {
        if (const std::optional<glyph_view> glyph = font.glyph(code)) {
            width_use& use = widths[glyph->width];
            use.first_code = use.glyphs == 0 ? code : use.first_code;
            ++use.glyphs;
        }
    }
    if (widths.size() < 2) {
        return;
    }
    std::string text =
        "the font is monospaced, but its glyphs have " + number(widths.size()) + " widths:";
    const char* separator = " ";
    for (const auto& [width, use] : widths) {
        text += separator + counted(width, "pixel") + " (code " + code_name(use.first_code) +
                (use.glyphs == 1 ? "" : " and " + number(use.glyphs - 1) + " more") + ")";
        separator = ", ";
    }
    out.push_back({reading(found, value_slot::kind).line, text});
}

} // namespace

std::string fault_note(const compile_findings& found) {
    switch (found.fault) {
    case definition_fault::none:
        return "";
    case definition_fault::open_failed:
        return "the font list names this file (its FONTS: folder, then the entry's name), and it "
               "could not be opened";
    case definition_fault::read_failed:
        return "the file was opened but could not be read to its end";
    case definition_fault::too_many_header_lines:
    case definition_fault::file_ends_in_header:
    case definition_fault::too_few_header_lines:
        return header_lines_note(found);
    case definition_fault::value_without_colon:
    case definition_fault::value_invalid:
    case definition_fault::value_too_large:
    case definition_fault::last_below_first:
        return header_value_note(found);
    case definition_fault::index_invalid:
        return index_note(found);
    case definition_fault::row_empty:
    case definition_fault::glyph_too_large:
    case definition_fault::row_wider_than_maximum:
    case definition_fault::row_width_differs:
    case definition_fault::row_bad_character:
    case definition_fault::row_byte_too_large:
    case definition_fault::row_end_too_large:
        return row_note(found);
    case definition_fault::no_rows:
    case definition_fault::rows_missing:
        return end_note(found);
    }
    return "";
}

std::vector<lint_warning> misreadings(const compile_findings& found,
                                      const std::optional<font_view>& font) {
    std::vector<lint_warning> out;
    number_warnings(found, out);
    name_warnings(found, out);
    if (font && !font->proportional()) {
        width_warning(found, *font, out);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const lint_warning& a, const lint_warning& b) { return a.line < b.line; });
    return out;
}

} // namespace glyphpak
