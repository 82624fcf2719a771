// The compiler's view of the fonts the editor shows: the entries of the list, each definition
// file (or the text the page has not saved yet) compiled for its exact messages and its block,
// and the preview line set in that block by the same code as glyphpak-tool render.
#pragma once

#include "glyphpak/package/font_block.h"
#include "tools/edit/editor_session.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak::edit {

// Reads the list's entries as the compiler resolves them. Returns false after reporting why the
// list cannot be opened or read.
bool read_font_list(const std::string& list_path, std::vector<listed_font>& entries, reporter& out);

struct font_lint {
    bool ok = false;
    std::vector<std::string> messages; // the compiler's texts, warnings included
    std::unique_ptr<font_block> block; // the compiled block when ok
};

// `path` is the font's path as the list builds it; the messages quote it.
font_lint lint_file(const std::string& path);
// The same for `bytes` as if they were the file at `path`.
font_lint lint_text(const std::string& path, std::string_view bytes);

struct text_preview {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::string> rows; // "." and "#"
    std::vector<std::uint32_t> missing_codes;
};

// The most characters a preview's rows may hold, each row's end counted as 3 (its quotes and
// comma in the answer): as much as the largest request body. Measured before anything is drawn,
// since a few kilobytes of sample can ask for gigabytes of rows (a line feed alone is a line of
// the font's height).
inline constexpr std::uint64_t max_preview_characters = 4 * 1024 * 1024;

struct preview_size {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    bool fits = false;
};
preview_size measure_preview(const font_block& block, std::string_view sample);

// `sample` is UTF-8; a line feed starts a new line. Only for a sample whose preview fits.
text_preview render_preview(const font_block& block, std::string_view sample);

} // namespace glyphpak::edit
