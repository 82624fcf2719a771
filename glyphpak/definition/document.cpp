/*
 * Turns the bytes of a font definition into a document of exact pieces, and a document with a
 * drawing laid over it back into bytes. Parsing cuts the data at the end mark, splits it into
 * lines, then takes the header before the glyphs, because the glyph loop gets its starting line
 * and the number of rows per glyph from the header. Each accepted line lands in the header, in one
 * glyph piece or in the tail, which is what lets an unedited document come back byte for byte.
 * Writing merges the pieces with the drawing by ascending code and checks nothing itself, so an
 * edited drawing has to pass drawing_writable first.
 */
#include "glyphpak/definition/document.h"

#include "glyphpak/definition/format.h"
#include "glyphpak/definition/header_block.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/text/line_reader.h"
#include "glyphpak/text/scan.h"

#include <algorithm>
#include <cstddef>

namespace glyphpak::edit {

namespace {

// Indexed like the `numbers` table in read_header and the cases of value_text; the three orders
// must change together.
constexpr const char* value_names[header_value_lines] = {"first code", "last code", "type",
                                                         "maximum width", "height"};
// A longer line would reach the compiler in pieces, each counted as a line of its own.
constexpr std::size_t max_line_length = definition_line_limit - 1;
constexpr std::size_t max_row_length = max_line_length; // a row's characters are its pixels

// Joining text and end of all the lines gives `data` back. "a\r\nb" becomes {"a", "\r\n"} and
// {"b", ""}; a final line feed adds no empty line after it, and a "\r" elsewhere than before "\n"
// stays in the text.
std::vector<source_line> split_lines(std::string_view data) {
    std::vector<source_line> lines;
    std::size_t start = 0;
    while (start < data.size()) {
        const std::size_t feed = data.find('\n', start);
        if (feed == std::string_view::npos) {
            lines.push_back({std::string(data.substr(start)), ""});
            break;
        }
        std::size_t text_end = feed;
        // A view, not a string: GCC 12 at -O3 takes the short string's copy for uninitialised.
        std::string_view end = "\n";
        // The first test keeps an empty line at the very start of the data from reading the
        // character before it.
        if (text_end > start && data[text_end - 1] == '\r') {
            --text_end;
            end = "\r\n";
        }
        lines.push_back({std::string(data.substr(start, text_end - start)), std::string(end)});
        start = feed + 1;
    }
    return lines;
}

std::string joined(const source_line& line) {
    return line.text + line.end;
}

// An empty line is no row, so each accepted row is at least one pixel wide.
bool is_row(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), is_pixel_character);
}

// For "; Height: 16" the scan gets ": 16". The limit of 255 holds for the two codes as well as for
// the sizes.
bool read_number_value(std::string_view line, std::uint32_t& value) {
    std::string_view text;
    return header_value_text(line, text) && scan_colon_number(text, value) &&
           value <= max_header_value;
}

bool read_kind_value(std::string_view line, bool& proportional) {
    std::string_view text;
    std::string_view word;
    return header_value_text(line, text) && scan_colon_word(text, word) &&
           read_kind_word(word, proportional);
}

// The compiler reads the lines as this document splits them only when none holds a NUL byte
// (the compiler's line ends there) ...
// Reports why the file cannot be edited, at its 1-based line (0: the file as a whole).
bool refuse(reporter& out, std::size_t line, failure why,
            std::source_location where = std::source_location::current()) {
    // `where` defaults to the place that called refuse, so passing it on names the check that
    // failed and not this line.
    report(out, why.at_line(static_cast<unsigned long>(line)), where);
    return false;
}

// Runs over every line before the end mark, so a NUL far down is reported ahead of a fault in the
// header.
bool check_no_nul(const std::vector<source_line>& lines, reporter& out) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].text.find('\0') != std::string::npos) {
            return refuse(out, k + 1, message(msg::document_nul_byte, k + 1));
        }
    }
    return true;
}

// ... and none is longer than one read (the compiler would take it in pieces).
bool check_length(const source_line& line, std::size_t number, reporter& out) {
    // The line end is not counted: 499 characters pass, 500 are refused.
    if (line.text.size() <= max_line_length) {
        return true;
    }
    return refuse(out, number, message(msg::document_line_too_long, max_line_length, number));
}

bool read_header(const std::vector<source_line>& lines, definition_document& document,
                 reporter& out) {
    header_block block;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (block.take(lines[k].text) == header_block::step::ended) {
            break;
        }
    }
    // The header keeps exactly these lines, and read_glyph_pieces starts at the line after them.
    const std::size_t count = block.lines_met();
    if (!block.complete()) {
        return refuse(out, 0,
                      message(msg::document_header_count, count, header_mark, header_value_lines,
                              max_header_lines));
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (!check_length(lines[k], k + 1, out)) {
            return false;
        }
    }
    document.header.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count));
    font_drawing& values = document.values;
    // The pointers lead into document.values, so a later failure leaves the earlier values set.
    // The kind line has no number, and its null entry sends it to read_kind_value.
    std::uint32_t* numbers[header_value_lines] = {&values.first, &values.last, nullptr,
                                                  &values.max_width, &values.height};
    for (std::size_t k = 0; k < header_value_lines; ++k) {
        const std::string_view line = block.value_line(k);
        const bool ok = numbers[k] ? read_number_value(line, *numbers[k])
                                   : read_kind_value(line, values.proportional);
        // Only the maximum width (3) and the height (4) must not be 0; a code of 0 is valid. The
        // test of k also keeps the null entry at 2 from being dereferenced.
        const bool zero_size = k >= 3 && ok && *numbers[k] == 0;
        if (!ok || zero_size) {
            return refuse(out, block.value_line_number(k),
                          message(msg::document_value_unreadable, value_names[k]));
        }
    }
    return true;
}

// The compiler does not read a last line without a line end (one that fills a whole read is
// not the last line).
bool unread_by_compiler(const std::vector<source_line>& lines, std::size_t at) {
    // A final line of 500 or more characters without an end gives false here, so read_glyph_pieces
    // goes on to check_length and refuses it instead of moving it to the tail.
    return at + 1 == lines.size() && lines[at].end.empty() &&
           lines[at].text.size() <= max_line_length;
}

// One character from its index line on; `at` is the index line's position in `lines`.
bool read_glyph(const std::vector<source_line>& lines, std::size_t& at, std::uint32_t height,
                glyph_piece& piece, definition_document& document, reporter& out) {
    const std::size_t index_at = at;
    piece.index_line = joined(lines[index_at]);
    piece.line_end = lines[index_at].end.empty() ? "\n" : lines[index_at].end;
    // The caller must have set piece.leading by now. `bytes` grows by each row with its own line
    // end, so it stays the exact text of the piece even where line ends are mixed.
    piece.bytes = piece.leading + piece.index_line;
    std::size_t width = 0;
    for (std::uint32_t r = 0; r < height; ++r) {
        ++at;
        const std::size_t number = at + 1;
        // Tested before lines[at] is touched. There is no row line to point at, so the report
        // names the index line.
        if (at >= lines.size()) {
            return refuse(out, index_at + 1,
                          message(msg::document_rows_cut_off, height, piece.code));
        }
        const std::string& text = lines[at].text;
        // With a row missing in the middle of the file, the next empty line or index line lands
        // here and is refused as a row.
        if (!is_row(text)) {
            return refuse(out, number, message(msg::document_row_not_pixels, piece.code, number));
        }
        if (text.size() > max_row_length) {
            return refuse(out, number,
                          message(msg::document_row_too_long, piece.code, max_row_length, number));
        }
        // The first row sets the width that the others must match.
        if (r > 0 && text.size() != width) {
            return refuse(out, number, message(msg::document_rows_differ, piece.code, number));
        }
        width = text.size();
        // Set anew for each row, so the last row of the last glyph decides; only the final line of
        // the data can make it true.
        document.last_row_unread = unread_by_compiler(lines, at);
        piece.rows.push_back(text);
        piece.bytes += joined(lines[at]);
    }
    // Leaves `at` on the line after the last row, where read_glyph_pieces goes on.
    ++at;
    return true;
}

// `leading` gathers line ends of empty lines until an index line claims them for its piece; what
// is left at the end becomes the start of the tail.
bool read_glyph_pieces(const std::vector<source_line>& lines, definition_document& document,
                       reporter& out) {
    std::string leading;
    std::size_t at = document.header.size();
    bool any = false;
    std::uint32_t previous = 0;
    while (at < lines.size()) {
        const source_line& line = lines[at];
        const std::size_t number = at + 1;
        if (line.text.empty()) {
            leading += line.end;
            ++at;
            continue;
        }
        // Must come before the number scan: an unended last line such as "abc" is kept in the
        // tail, not refused as a stray line.
        if (unread_by_compiler(lines, at)) {
            leading += line.text; // kept in the tail as it is
            break;
        }
        if (!check_length(line, number, out)) {
            return false;
        }
        std::uint32_t code = 0;
        if (!scan_number(line.text, code)) {
            return refuse(out, number, message(msg::document_stray_line, number));
        }
        // Codes must rise strictly, so duplicates are refused too; the merge in write_definition
        // relies on this order. `any` lets the first code be 0, which would otherwise fail against
        // the initial `previous` of 0.
        if (code > max_char_code || (any && code <= previous)) {
            return refuse(out, number, message(msg::document_code_out_of_order, code, number));
        }
        glyph_piece piece;
        piece.code = code;
        piece.leading = std::move(leading);
        // A moved-from string has no specified content, so it is emptied before it gathers lines
        // for the next glyph.
        leading.clear();
        if (!read_glyph(lines, at, document.values.height, piece, document, out)) {
            return false;
        }
        // The rows are copied here before the next line moves the piece away.
        document.values.glyphs[code] = piece.rows;
        document.glyphs.push_back(std::move(piece));
        previous = code;
        any = true;
    }
    document.tail = std::move(leading);
    return true;
}

std::string first_line_end(const std::vector<source_line>& lines) {
    for (const source_line& line : lines) {
        if (!line.end.empty()) {
            return line.end;
        }
    }
    return "\n";
}

std::string value_text(const font_drawing& drawing, std::size_t k) {
    switch (k) {
    case 0:
        return std::to_string(drawing.first);
    case 1:
        return std::to_string(drawing.last);
    case 2:
        return std::string(kind_word(drawing.proportional));
    case 3:
        return std::to_string(drawing.max_width);
    default:
        return std::to_string(drawing.height);
    }
}

// A piece made of whole lines must start on a line of its own.
void append_lines(std::string& out, std::string_view piece, std::string_view line_end) {
    // Needed when a glyph is added after a last row that has no line end: without this its first
    // line would run on from that row.
    if (!out.empty() && out.back() != '\n') {
        out += line_end;
    }
    out += piece;
}

// Every row gets a line end, so redrawing a glyph whose last row had none also completes that row.
std::string rows_text(const std::vector<std::string>& rows, std::string_view line_end) {
    std::string text;
    for (const std::string& row : rows) {
        text += row;
        text += line_end;
    }
    return text;
}

// A changed value replaces everything after the last ":", so "; Height:   16" set to 20 becomes ";
// Height: 20", while an unchanged line keeps its own spacing.
void write_header(const definition_document& document, const font_drawing& drawing,
                  std::string& out) {
    const std::size_t base = value_line_position(document.header.size(), 0);
    for (std::size_t k = 0; k < document.header.size(); ++k) {
        const source_line& line = document.header[k];
        // The test against `base` must come first, since k - base would wrap around for the free
        // comment lines above the values.
        if (k < base || value_text(drawing, k - base) == value_text(document.values, k - base)) {
            out += joined(line);
            continue;
        }
        // Only the text after the last ":" counts; the words before it stay the file's own.
        out += line.text.substr(0, line.text.rfind(value_mark) + 1) + " " +
               value_text(drawing, k - base);
        out += line.end;
    }
}

// The new rows all take the index line's end, whatever ends the old rows had.
std::string changed_glyph(const glyph_piece& piece, const std::vector<std::string>& rows) {
    return piece.leading + piece.index_line + rows_text(rows, piece.line_end);
}

std::string new_glyph(const definition_document& document, std::uint32_t code,
                      const std::vector<std::string>& rows) {
    return document.gap + std::to_string(code) + document.line_end +
           rows_text(rows, document.line_end);
}

} // namespace

bool parse_definition(std::string_view bytes, definition_document& document, reporter& out) {
    document = definition_document{};
    // find gives npos, the largest size, when there is no end mark, so the minimum is then the
    // whole length.
    const std::size_t data_end = std::min(bytes.find(end_of_data), bytes.size());
    const std::vector<source_line> lines = split_lines(bytes.substr(0, data_end));
    document.line_end = first_line_end(lines);
    if (!check_no_nul(lines, out) || !read_header(lines, document, out) ||
        !read_glyph_pieces(lines, document, out)) {
        return false;
    }
    // Adds the end mark and all that follows it, untouched, after the empty lines already there;
    // without a mark this adds nothing.
    document.tail += bytes.substr(data_end);
    // The second glyph's empty lines truly lie between two characters. The first glyph's follow
    // the header, so they serve only when it is the sole glyph.
    if (document.glyphs.size() > 1) {
        document.gap = document.glyphs[1].leading;
    } else if (!document.glyphs.empty()) {
        document.gap = document.glyphs[0].leading;
    }
    return true;
}

namespace {

bool glyph_writable(std::uint32_t code, const std::vector<std::string>& rows, std::uint32_t height,
                    reporter& out) {
    if (code > max_char_code) {
        return refuse(out, 0, message(msg::drawing_code_out_of_range, code));
    }
    if (rows.size() != height) {
        return refuse(out, 0, message(msg::drawing_row_count, code, rows.size(), height));
    }
    for (const std::string& row : rows) {
        // front() exists here, as the loop runs only when there is a row.
        if (row.size() != rows.front().size()) {
            return refuse(out, 0, message(msg::drawing_rows_unequal, code));
        }
        if (!is_row(row)) {
            return refuse(out, 0, message(msg::drawing_row_not_pixels, code));
        }
        if (row.size() > max_row_length) {
            return refuse(out, 0, message(msg::drawing_too_wide, code, max_row_length));
        }
    }
    return true;
}

} // namespace

bool drawing_writable(const font_drawing& drawing, reporter& out) {
    if (drawing.first > max_char_code || drawing.last > max_char_code) {
        return refuse(out, 0, message(msg::drawing_codes_out_of_range));
    }
    // The lower bound of 1 matches read_header, which refuses a width or height of 0.
    if (drawing.max_width < 1 || drawing.max_width > max_header_value || drawing.height < 1 ||
        drawing.height > max_header_value) {
        return refuse(out, 0, message(msg::drawing_size_out_of_range));
    }
    for (const auto& [code, rows] : drawing.glyphs) {
        if (!glyph_writable(code, rows, drawing.height, out)) {
            return false;
        }
    }
    return true;
}

// Walks two ascending lists at once. With 65, 66 and 68 held and 65, 67 and 68 drawn, 65 is
// copied, 66 is skipped, 67 is inserted as new and 68 is matched again. Held glyphs beyond the
// last drawn code are never reached and so drop out.
std::string write_definition(const definition_document& document, const font_drawing& drawing) {
    std::string out;
    write_header(document, drawing, out);
    auto held = document.glyphs.begin();
    const auto held_end = document.glyphs.end();
    for (const auto& [code, rows] : drawing.glyphs) {
        for (; held != held_end && held->code < code; ++held) {
            // a glyph removed in the drawing: its lines, and the empty lines before it, go
        }
        if (held != held_end && held->code == code) {
            // Comparing the rows keeps an untouched glyph's exact bytes, including a missing last
            // line end.
            append_lines(out, held->rows == rows ? held->bytes : changed_glyph(*held, rows),
                         document.line_end);
            ++held;
        } else {
            append_lines(out, new_glyph(document, code, rows), document.line_end);
        }
    }
    // Appended directly and not through append_lines: an end mark may follow the last row on the
    // same line, and a line end put between them would alter an unedited file.
    out += document.tail;
    return out;
}

} // namespace glyphpak::edit
