/*
 * Puts the compiler's record of its run into words. fault_note sorts the fault into one of a few
 * groups (header line count, header value, index line, row, end of the file) and passes the same
 * record to that group's builder, which picks a message format and fills in line numbers and
 * quoted text. misreadings instead runs separate passes over the header values and the finished
 * font, which append to one vector that is then sorted by line. The helpers keep no state between
 * calls; several return an empty string where they have nothing to add, so that their callers can
 * pass the result on without a check.
 */
#include "glyphpak/lint/lint_notes.h"

#include "glyphpak/definition/format.h"
#include "glyphpak/log/failure.h"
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

// The list's formats take numbers as unsigned long long.
unsigned long long wide(std::uint64_t value) {
    return value;
}

// Adds a plain "s" for any count but 1, so 0 gives "0 rows" and `thing` must be a noun with a
// regular plural.
std::string counted(std::uint64_t count, const char* thing) {
    return number(count) + " " + thing + (count == 1 ? "" : "s");
}

// Takes off a single '\n'; a '\r' before it stays and is shown by quoted as "?". The result points
// into the caller's text.
std::string_view without_line_end(std::string_view text) {
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    return text;
}

// `text` in double quotes, control characters shown as "?", cut with "..." past the limit.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    // The limit counts characters of `text`, not the quotes or the dots: 40 characters are shown
    // whole, 41 as the first 40 followed by "...".
    for (std::size_t i = 0; i < text.size() && i < quote_limit; ++i) {
        // Where char is signed, a byte from 0x80 up would be negative, compare below 0x20 and be
        // shown as "?"; the unsigned copy lets it through unchanged.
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
    // The space, 0x20, is left out because it would show as an empty-looking pair of quotes: 65
    // gives "65 'A'", 32 gives just "32".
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

// The slot's enum value is the index into found.values and into header_value_names, and
// name_warnings casts an index back to a slot, so the three must keep the same order.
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
    // A colon at the very end of the line is fine: colon + 1 is then the size, which substr
    // accepts and answers with an empty view. The view points into line.text and must not outlive
    // the reading.
    return trim_white_space(std::string_view(line.text).substr(line.colon + 1));
}

// What follows the scanned number or word on its line, the line end left out.
std::string_view rest_after_value(const value_reading& line) {
    // value_end counts from the start of the line, not from the colon, and is the position just
    // past the scanned value.
    return trim_white_space(std::string_view(line.text).substr(line.value_end));
}

bool is_row(std::string_view line) {
    const std::string_view pattern = without_line_end(line);
    // all_of is true for an empty range, so the test for an empty pattern is what keeps a blank
    // line from counting as a row.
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
    // Equal counts mean that no line was left over. When one was, line_text holds it, and the
    // sentence is added to the end-of-file notes.
    if (found.lines_read <= found.lines_handled) {
        return "";
    }
    return message(msg::lint_unread_last_line, wide(found.lines_read),
                   quoted_line(found.line_text).c_str())
        .text;
}

// found.rows counts finished rows, so the row being read when a fault came up is rows + 1.
std::string rows_of(const compile_findings& found) {
    return message(msg::lint_rows_of, wide(found.rows), counted(found.height, "row").c_str()).text;
}

// When an index line stands where a row is due, the character before it is short of rows.
std::string index_line_as_row(const compile_findings& found) {
    // A line that does not scan as a number gives no hint, and the row notes that append this
    // result then stay as they are.
    if (!reads_as_code(found.line_text)) {
        return "";
    }
    if (found.rows == 0) {
        return message(msg::lint_index_as_first_row, code_name(found.next_code).c_str(),
                       quoted_line(found.line_text).c_str())
            .text;
    }
    // The last argument is the row this line was taken for: after 5 finished rows it stands in the
    // place of row 6.
    return message(msg::lint_index_as_row, code_name(found.next_code).c_str(),
                   rows_of(found).c_str(), quoted_line(found.line_text).c_str(),
                   wide(found.rows + 1))
        .text;
}

std::string header_lines_note(const compile_findings& found) {
    switch (found.fault) {
    case definition_fault::too_many_header_lines:
        // The last number is what remains of the header line limit once the value lines are
        // counted.
        return message(msg::lint_too_many_header_lines, wide(found.fault_line),
                       wide(max_header_lines), wide(max_header_lines - header_value_lines))
            .text;
    case definition_fault::file_ends_in_header:
        if (found.lines_read == 0) {
            return message(msg::lint_file_empty, value_labels().c_str()).text;
        }
        return message(msg::lint_ends_in_header, counted(found.header_lines, "line").c_str()).text;
    default: // too_few_header_lines
        break;
    }
    const std::string needs = message(msg::lint_header_needs, value_labels().c_str()).text;
    // An empty line_text is taken to mean that the file ended after the header lines, so there is
    // no line to quote. This has to be tested before the two notes below, which both quote it.
    if (found.line_text.empty()) {
        return message(msg::lint_ends_after_header_lines,
                       counted(found.header_lines, "header line").c_str(), needs.c_str())
            .text;
    }
    if (found.header_lines == 0) {
        return message(msg::lint_first_line_not_header, quoted_line(found.line_text).c_str(),
                       needs.c_str())
            .text;
    }
    return message(msg::lint_too_few_header_lines, counted(found.header_lines, "line").c_str(),
                   wide(found.header_lines + 1), quoted_line(found.line_text).c_str(),
                   needs.c_str())
        .text;
}

// A scanned number, with the text it came from when that is not just its digits ("-1").
std::string read_as(const value_reading& line) {
    const std::string_view text = value_after_colon(line);
    // The comparison is between texts, so leading zeros count as a difference as well: "007" is
    // never equal to "7" and is quoted next to the number read from it.
    if (text == number(line.number)) {
        return message(msg::lint_number_is, wide(line.number)).text;
    }
    return message(msg::lint_text_reads_as, quoted(text).c_str(), wide(line.number)).text;
}

// Two cases are told apart: no number was scanned, or one was and is reported as above
// max_char_code. The caller must therefore use this only for a code that was refused.
std::string code_value_note(const value_reading& line, value_slot slot) {
    if (!line.has_number) {
        const std::string range =
            message(msg::lint_code_range, meaning(slot), wide(max_char_code)).text;
        return message(msg::lint_value_not_a_number, quoted(value_after_colon(line)).c_str(),
                       range.c_str())
            .text;
    }
    return message(msg::lint_code_above, read_as(line).c_str(), wide(max_char_code)).text;
}

// The note can name two bounds: max_header_value, which the refused number is said to exceed, and
// `limit`, the top of the range shown to the user. Zero is tested on its own because it is a
// number but no usable dimension.
std::string dimension_value_note(const value_reading& line, value_slot slot, std::uint32_t limit) {
    const std::string range = message(msg::lint_dimension_range, meaning(slot), wide(limit)).text;
    if (!line.has_number) {
        return message(msg::lint_value_not_a_number, quoted(value_after_colon(line)).c_str(),
                       range.c_str())
            .text;
    }
    if (line.number == 0) {
        return message(msg::lint_value_zero, range.c_str()).text;
    }
    return message(msg::lint_dimension_above, read_as(line).c_str(), wide(max_header_value),
                   range.c_str())
        .text;
}

std::string kind_value_note(const value_reading& line) {
    // For the kind line, has_number tells whether a word was found after the colon.
    if (!line.has_number) {
        return message(msg::lint_kind_missing).text;
    }
    // The length is the distance from just after the colon to value_end. With the colon at 6 and
    // value_end at 9, two characters from position 7 are taken, and trimming drops the space in
    // front of the word.
    const std::string_view word = trim_white_space(
        std::string_view(line.text).substr(line.colon + 1, line.value_end - line.colon - 1));
    return message(msg::lint_kind_invalid, quoted(word).c_str()).text;
}

std::string header_value_note(const compile_findings& found) {
    // Bound before the switch, so found.slot must be a valid index for each fault sent here,
    // last_below_first included, although that case looks up its two lines by itself.
    const value_reading& line = reading(found, found.slot);
    const auto which = [&](const std::string& note) {
        return message(msg::lint_value_gives, wide(line.line), meaning(found.slot), note.c_str())
            .text;
    };
    switch (found.fault) {
    // Has a message of its own because the other notes cut the value out by the colon's position,
    // which this line does not have.
    case definition_fault::value_without_colon:
        return message(msg::lint_value_without_colon, wide(line.line),
                       quoted_line(line.text).c_str(), meaning(found.slot))
            .text;
    case definition_fault::value_invalid:
        if (found.slot == value_slot::first || found.slot == value_slot::last) {
            return which(code_value_note(line, found.slot));
        }
        if (found.slot == value_slot::kind) {
            return which(kind_value_note(line));
        }
        // The two code slots and the kind have returned by now, so a slot other than max_width is
        // taken as the height.
        return which(dimension_value_note(line, found.slot,
                                          found.slot == value_slot::max_width ? max_glyph_width
                                                                              : max_glyph_height));
    case definition_fault::value_too_large:
        if (found.slot == value_slot::max_width) {
            return message(msg::lint_width_above, wide(line.number), wide(max_glyph_width)).text;
        }
        return message(msg::lint_height_above, wide(line.number), wide(max_glyph_height)).text;
    default: // last_below_first
        // This fault lies between two lines, so both values are given, each with the line it came
        // from.
        return message(msg::lint_last_below_first, wide(found.last),
                       at_line(reading(found, value_slot::last).line).c_str(), wide(found.first),
                       at_line(reading(found, value_slot::first).line).c_str())
            .text;
    }
}

std::string index_note(const compile_findings& found) {
    const std::uint32_t code = found.index_number;
    // next_code is the code due next, so one less is the latest drawn. If nothing is drawn and
    // next_code is 0, the subtraction wraps round; `previous` is therefore used only where
    // drawn_any holds.
    const std::uint32_t previous = found.next_code - 1; // the latest code drawn
    // Row lines come after the header and so have a line number above 0; 0 means that no row was
    // read yet.
    const bool drawn_any = found.last_row_line != 0;
    switch (found.index) {
    case index_case::above_last:
        return message(msg::lint_index_above_last, wide(code), wide(found.last),
                       at_line(reading(found, value_slot::last).line).c_str())
            .text;
    case index_case::not_above_latest:
        // With nothing drawn there is no latest character to compare with, so the number is
        // measured against the header's first code.
        if (!drawn_any) {
            return message(msg::lint_index_below_first, wide(code), wide(found.first),
                           at_line(reading(found, value_slot::first).line).c_str())
                .text;
        }
        // If 65 was drawn last, an index of 65 is a repeat, while 60 is merely not above it.
        return message(code == previous ? msg::lint_index_repeats : msg::lint_index_not_above,
                       wide(code), code_name(previous).c_str(),
                       at_line(found.character_line).c_str())
            .text;
    case index_case::not_a_number:
        break;
    }
    // The three explanations for a line without a number go from the most specific to the most
    // general. A line of pixels directly below the last finished row is read as one row too many
    // for that character. Tested later, such a line after the final character would be reported as
    // text after the last code.
    if (drawn_any && found.last_row_line + 1 == found.fault_line && is_row(found.line_text)) {
        return message(msg::lint_row_for_index, code_name(previous).c_str(),
                       at_line(found.character_line).c_str(), counted(found.height, "row").c_str(),
                       wide(found.height))
            .text;
    }
    // Once the last code is drawn no index can be right, so the note says that nothing more is
    // expected instead of asking for a number in an empty range.
    if (found.next_code > found.last) {
        return message(msg::lint_after_last_code, quoted_line(found.line_text).c_str(),
                       wide(found.last))
            .text;
    }
    return message(msg::lint_index_not_a_number, quoted_line(found.line_text).c_str(),
                   wide(found.next_code), wide(found.last))
        .text;
}

std::string first_bad_character(std::string_view line, std::size_t length) {
    // `length` is the row length the compiler measured; the second bound keeps the index inside
    // the line if it is shorter.
    for (std::size_t k = 0; k < length && k < line.size(); ++k) {
        if (line[k] != ink_pixel && line[k] != background_pixel) {
            // Positions are counted from 1 for the reader: a bad character at index 2 is reported
            // as character 3.
            return message(msg::lint_bad_character_at, quoted(line.substr(k, 1)).c_str(),
                           wide(k + 1))
                .text;
        }
    }
    // Reached when each character looked at is a pixel, so the note can name no position.
    return message(msg::lint_bad_character).text;
}

std::string row_note(const compile_findings& found) {
    // Built ahead of the switch because several cases use it. The character is named by next_code,
    // which still stands for the one being read until its rows are complete.
    const std::string code = message(msg::lint_code_at, code_name(found.next_code).c_str(),
                                     at_line(found.character_line).c_str())
                                 .text;
    switch (found.fault) {
    case definition_fault::row_empty:
        return message(msg::lint_row_empty, code.c_str(), rows_of(found).c_str()).text;
    case definition_fault::glyph_too_large:
        return message(msg::lint_block_full, wide(found.block_size), wide(block_capacity),
                       code.c_str())
            .text;
    case definition_fault::row_wider_than_maximum:
        return message(msg::lint_row_wider_than_maximum, code.c_str(),
                       counted(found.row_length, "pixel").c_str(), wide(found.max_width),
                       at_line(reading(found, value_slot::max_width).line).c_str(),
                       index_line_as_row(found).c_str())
            .text;
    case definition_fault::row_width_differs:
        // character_line + 1 is the line right below the index line, where the character's first
        // row stands; found.width is the width this row is compared with.
        return message(msg::lint_row_width_differs, counted(found.row_length, "pixel").c_str(),
                       code_name(found.next_code).c_str(), wide(found.character_line + 1),
                       wide(found.width), index_line_as_row(found).c_str())
            .text;
    case definition_fault::row_bad_character:
        // An index line in a row's place, such as "66", also fails on its first character, so the
        // hint about missing rows is appended to the position.
        return first_bad_character(found.line_text, found.row_length) + index_line_as_row(found);
    // Both faults end in the same note, with rows + 1 because the row that passes the block is not
    // counted as finished.
    default: // row_byte_too_large, row_end_too_large
        return message(msg::lint_row_passes_block, wide(found.rows + 1), code.c_str(),
                       wide(block_capacity))
            .text;
    }
}

std::string end_note(const compile_findings& found) {
    if (found.fault == definition_fault::no_rows) {
        // An index line without rows is looked at first, since it explains the end of the file
        // better than a count of lines does.
        if (found.in_character) {
            return message(msg::lint_ends_after_index_line, code_name(found.next_code).c_str(),
                           at_line(found.character_line).c_str(), unread_last_line(found).c_str())
                .text;
        }
        if (found.lines_handled > found.header_lines) {
            return message(msg::lint_only_empty_lines,
                           line_span(found.header_lines + 1, found.lines_handled).c_str(),
                           unread_last_line(found).c_str())
                .text;
        }
        // No line after the header was handled here, so the one left unread is all that follows
        // it. It gets a full note instead of the sentence added elsewhere.
        if (found.lines_read > found.lines_handled) {
            return message(msg::lint_only_line_unread, wide(found.lines_read),
                           quoted_line(found.line_text).c_str())
                .text;
        }
        return message(msg::lint_ends_with_header, wide(found.header_lines)).text;
    }
    // From here the fault is rows_missing: the file ended either inside a character, with some
    // rows to go, or between two characters.
    if (found.in_character) {
        return message(msg::lint_ends_in_code, code_name(found.next_code).c_str(),
                       at_line(found.character_line).c_str(), rows_of(found).c_str(),
                       unread_last_line(found).c_str())
            .text;
    }
    // No character is open, so next_code - 1 is the last one drawn, and the note sets it against
    // the last code the header asks for.
    return message(msg::lint_last_code_not_drawn, code_name(found.next_code - 1).c_str(),
                   at_line(found.character_line).c_str(), wide(found.last),
                   at_line(reading(found, value_slot::last).line).c_str(),
                   unread_last_line(found).c_str())
        .text;
}

// A name before the colon that says another value: the first other slot whose word it holds,
// when it holds none of its own.
std::optional<value_slot> named_slot(const value_reading& line, std::size_t own) {
    // A copy, because the lower-casing below changes it. The search is case-sensitive, so the
    // words in header_value_names have to be in lower case.
    std::string name(std::string_view(line.text).substr(0, line.colon));
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        // tolower is undefined for negative values other than EOF, which a plain char can hold;
        // the cast keeps the argument in range.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    const auto holds = [&name](std::size_t k) {
        for (const char* word : header_value_names[k].words) {
            // A slot may have fewer words than the array has places, and find must not be given a
            // null pointer. A word matches anywhere in the name, also inside a longer word.
            if (word != nullptr && name.find(word) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    // The line's own word settles it: a name that holds both its own word and another slot's is
    // not reported.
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

// Starts with ", " so that it can follow the slot's meaning directly, as in ", 32"; without a
// scanned value nothing is added.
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
        // Skips the line's first character and stops before the colon: with the colon at 5,
        // characters 1 to 4 are taken. It needs a colon at 1 or later, as colon - 1 is unsigned.
        const std::string name(
            trim_white_space(std::string_view(line.text).substr(1, line.colon - 1)));
        out.push_back({line.line, message(msg::lint_value_misnamed, quoted(name).c_str(),
                                          meaning(*named), meaning(slot),
                                          given_value(line, slot).c_str(), value_labels().c_str())
                                      .text});
    }
}

void number_warnings(const compile_findings& found, std::vector<lint_warning>& out) {
    for (std::size_t k = 0; k < header_value_lines; ++k) {
        const value_reading& line = found.values[k];
        const auto slot = static_cast<value_slot>(k);
        // The kind is a word, not a number. The line of the fault is left out because fault_note
        // already explains it. For "12 px" the rest is "px", and the warning says that 12 was
        // read.
        if (slot == value_slot::kind || line.line == 0 || !line.has_number ||
            line.line == found.fault_line || rest_after_value(line).empty()) {
            continue;
        }
        out.push_back({line.line, message(msg::lint_number_ends_early,
                                          quoted(value_after_colon(line)).c_str(), meaning(slot),
                                          wide(line.number), quoted(rest_after_value(line)).c_str())
                                      .text});
    }
}

void width_warning(const compile_findings& found, const font_view& font,
                   std::vector<lint_warning>& out) {
    struct width_use {
        std::uint32_t first_code = 0;
        unsigned long glyphs = 0;
    };
    // The map keeps the widths in ascending order, which is the order they have in the warning.
    // Codes 65 and 66 at 8 pixels and 67 at 6 give two entries: 6 with first code 67, and 8 with
    // first code 65 and 2 glyphs.
    std::map<std::uint32_t, width_use> widths;
    for (std::uint32_t code = font.first(); code <= font.last(); ++code) {
        // A code in the range may have no glyph; it is passed over and adds no width.
        if (const std::optional<glyph_view> glyph = font.glyph(code)) {
            width_use& use = widths[glyph->width];
            // A new entry starts with glyphs at 0, which marks the first use of this width. The
            // code has to be stored before the count goes up, or it would never be set.
            use.first_code = use.glyphs == 0 ? code : use.first_code;
            ++use.glyphs;
        }
    }
    if (widths.size() < 2) {
        return;
    }
    std::string text = message(msg::lint_widths_differ, wide(widths.size())).text;
    const char* separator = " ";
    for (const auto& [width, use] : widths) {
        // The first code is named in the text, so the rest is one less than the count: 2 glyphs
        // give "1 more", and a single glyph adds nothing.
        const std::string more =
            use.glyphs == 1 ? "" : message(msg::lint_and_more, wide(use.glyphs - 1)).text;
        text += separator + message(msg::lint_width_used, counted(width, "pixel").c_str(),
                                    code_name(use.first_code).c_str(), more.c_str())
                                .text;
        separator = ", ";
    }
    // Reported at the kind line, since that is the header line the differing widths contradict.
    out.push_back({reading(found, value_slot::kind).line, text});
}

} // namespace

// The switch has no default, so a compiler that checks enum switches can point out a new fault.
// The group builders do have one: a fault added to a group here but not there gets the wording of
// that builder's default case.
std::string fault_note(const compile_findings& found) {
    switch (found.fault) {
    case definition_fault::none:
        return "";
    case definition_fault::open_failed:
        return message(msg::lint_open_failed).text;
    case definition_fault::read_failed:
        return message(msg::lint_read_failed).text;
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
    // There is a font only when a block was compiled, and differing widths are normal in a
    // proportional one.
    if (font && !font->proportional()) {
        width_warning(found, *font, out);
    }
    // Stable, so warnings for the same line stay in the order of the passes above: number, then
    // name, then width.
    std::stable_sort(out.begin(), out.end(),
                     [](const lint_warning& a, const lint_warning& b) { return a.line < b.line; });
    return out;
}

} // namespace glyphpak
