// Whether the editor's document and the compiler read the same definition bytes alike, for the
// unit test's table and the fuzz harness. The document accepts more than compiles (a glyph wider
// than the header allows, codes outside the range: work in progress the editor still opens), so
// the rule is:
//  - when the compiler accepts, the document accepts with the same header values and the same
//    glyphs, row for row;
//  - when the document accepts, the compiler accepts exactly when the drawing keeps the
//    compiler's rules below (compile_rule_broken);
//  - the document refuses every file whose lines the compiler splits otherwise than it does (a
//    NUL byte, a line longer than one read), so the editor never shows what does not compile so.
// agreement() returns an empty string when they agree, else what differs.
#pragma once

#include "glyphpak/compiler/compile_font.h"
#include "glyphpak/definition/document.h"
#include "glyphpak/definition/format.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/log/collecting_reporter.h"
#include "glyphpak/package/font_block.h"
#include "glyphpak/package/layout.h"
#include "glyphpak/text/line_reader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace glyphpak::test {

// The first of the compiler's rules that a document it accepted breaks, or "".
inline std::string compile_rule_broken(const edit::definition_document& document) {
    const edit::font_drawing& drawing = document.values;
    if (document.last_row_unread) {
        return "the last row has no line end";
    }
    if (drawing.first > drawing.last) {
        return "last code below first";
    }
    if (drawing.max_width > max_glyph_width || drawing.height > max_glyph_height) {
        return "maximum width or height above the block's limit";
    }
    if (drawing.glyphs.empty()) {
        return "no characters";
    }
    std::size_t size = glyph_records_start(drawing.first, drawing.last);
    for (const auto& [code, rows] : drawing.glyphs) {
        if (code < drawing.first || code > drawing.last) {
            return "a code outside the range";
        }
        if (rows.front().size() > drawing.max_width) {
            return "a glyph wider than the maximum width";
        }
        size += glyph_header_size + drawing.height * bytes_per_row(rows.front().size());
    }
    if (drawing.glyphs.rbegin()->first != drawing.last) {
        return "the last code not drawn";
    }
    if (size > block_capacity) {
        return "a block larger than 65,536 bytes";
    }
    return {};
}

// True when the data before 0x1A hold a NUL byte or a line of more than one read's characters
// (after folding CR LF): lines the compiler and the document cannot split alike.
inline bool outside_line_model(std::string_view bytes) {
    const std::string_view data = bytes.substr(0, bytes.find(end_of_data));
    if (data.find('\0') != std::string_view::npos) {
        return true;
    }
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t feed = data.find('\n', start);
        const bool has_end = feed != std::string_view::npos;
        if (!has_end) {
            feed = data.size();
        }
        std::size_t text = feed - start;
        if (has_end && text > 0 && data[feed - 1] == '\r') {
            --text;
        }
        if (text > definition_line_limit - 1) {
            return true;
        }
        start = feed + 1;
    }
    return false;
}

inline std::string same_font(const edit::font_drawing& drawing, const font_view& view) {
    if (drawing.first != view.first() || drawing.last != view.last() ||
        drawing.proportional != view.proportional() || drawing.max_width != view.max_width() ||
        drawing.height != view.height()) {
        return "the header values differ";
    }
    for (std::uint32_t code = view.first(); code <= view.last(); ++code) {
        const auto glyph = view.glyph(code);
        const auto drawn = drawing.glyphs.find(code);
        if (glyph.has_value() != (drawn != drawing.glyphs.end())) {
            return "code " + std::to_string(code) + " is drawn in one reading only";
        }
        if (!glyph) {
            continue;
        }
        for (std::uint32_t y = 0; y < view.height(); ++y) {
            std::string row;
            for (std::uint32_t x = 0; x < glyph->width; ++x) {
                row += pixel_character(glyph->pixel(x, y));
            }
            if (row != drawn->second[y]) {
                return "row " + std::to_string(y) + " of code " + std::to_string(code) +
                       " differs: " + row + " compiled, " + drawn->second[y] + " in the document";
            }
        }
    }
    for (const auto& [code, rows] : drawing.glyphs) {
        if (code < view.first() || code > view.last()) {
            return "the document draws code " + std::to_string(code) + " outside the range";
        }
    }
    return {};
}

inline std::string agreement(std::string_view bytes) {
    auto block = std::make_unique<font_block>();
    collecting_reporter messages;
    memory_source source(bytes.data(), bytes.size());
    const bool compiled = compile_font_source("font.txt", source, *block, messages) > 0;

    edit::definition_document document;
    collecting_reporter why;
    const bool parsed = edit::parse_definition(bytes, document, why);

    if (!parsed) {
        if (compiled && !outside_line_model(bytes)) {
            return "the compiler accepts, the document refuses: " + why.messages.back().text;
        }
        return {};
    }
    if (outside_line_model(bytes)) {
        return "the document accepts a file whose lines the compiler splits otherwise";
    }
    if (compiled) {
        return same_font(document.values, block->view());
    }
    const std::string broken = compile_rule_broken(document);
    if (broken.empty()) {
        const std::string fault = messages.messages.empty() ? "" : messages.messages.back().text;
        return "the document accepts a drawing that keeps every rule, the compiler refuses: " +
               fault;
    }
    return {};
}

} // namespace glyphpak::test
