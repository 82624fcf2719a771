/*
 * Turns definitions into compiler messages and sample text into a preview for the editor session.
 * A definition, from a path or from bytes in memory, goes through one shared compile step that
 * gathers the messages and hands on the compiled block. That block is what measuring and rendering
 * take, so a caller checks the lint's result first, then measures, then renders. The font list is
 * read here too, into entries that the session keeps.
 */
#include "tools/edit/font_lint.h"

#include "glyphpak/compiler/compile_font.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/list/list_format.h"
#include "glyphpak/list/list_walker.h"
#include "glyphpak/log/collecting_reporter.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/render/terminal.h"
#include "glyphpak/render/text_layout.h"
#include "glyphpak/text/line_reader.h"

#include <functional>

namespace glyphpak::edit {

namespace {

// A compile result of 0 means failure. The block is then dropped, so `ok` and a non-null `block`
// always go together and callers may dereference the block once they have seen `ok`.
font_lint lint_with(const std::function<std::uint32_t(font_block&, reporter&)>& compile) {
    font_lint lint;
    lint.block = std::make_unique<font_block>();
    collecting_reporter messages;
    lint.ok = compile(*lint.block, messages) > 0;
    lint.messages = messages.texts();
    if (!lint.ok) {
        lint.block.reset();
    }
    return lint;
}

} // namespace

bool read_font_list(const std::string& list_path, std::vector<listed_font>& entries,
                    reporter& out) {
    int open_error = 0;
    const file_handle file = open_file(platform::native_path(list_path).c_str(), "rb", open_error);
    if (!file) {
        report(out, message(msg::edit_list_cannot_open, list_path.c_str(),
                            platform::system_error_text(open_error))
                        .at(list_path));
        return false;
    }
    file_source source(file.get());
    line_reader reader(source, list_line_limit);
    collecting_reporter list_messages; // invalid lines: the compiler's run reports them
    // Entries are appended in list order with duplicate indexes kept; load_list decides which one
    // wins.
    const walk_end end =
        walk_font_list(reader, list_path, list_messages, [&entries](const list_entry& entry) {
            entries.push_back(
                {entry.index, std::string(entry.path), std::string(entry.native_path), entry.line});
            return walk_step::go_on;
        });
    // Only a failed read refuses the list; entries appended before the failure stay in `entries`.
    if (end == walk_end::read_failed) {
        report(out, message(msg::edit_list_cannot_read, list_path.c_str(),
                            platform::system_error_text(reader.error_number()))
                        .at(list_path));
        return false;
    }
    return true;
}

// Lets the compiler open the path itself, so that lint_listed gets the compiler's own message for
// a file it could not read.
font_lint lint_file(const std::string& path) {
    return lint_with(
        [&path](font_block& block, reporter& out) { return compile_font(path, block, out); });
}

// Takes the text from memory, so check can lint a drawing that is not on disk.
font_lint lint_text(const std::string& path, std::string_view bytes) {
    return lint_with([&path, bytes](font_block& block, reporter& out) {
        memory_source source(bytes.data(), bytes.size());
        return compile_font_source(path, source, block, out);
    });
}

preview_size measure_preview(const font_block& block, std::string_view sample) {
    const decoded_text text = decode_text(sample, text_encoding::utf8);
    const text_size size = measure_text(block.view(), text.codes, text_options{});
    // A width of 97 and a height of 10 count as (97 + 3) * 10 = 1000 characters against the limit.
    preview_size out{size.width, size.height, false};
    // The sides first, so that their product cannot overflow.
    out.fits = size.width < max_preview_characters && size.height < max_preview_characters &&
               (size.width + 3) * size.height <= max_preview_characters;
    return out;
}

// Applies no size limit itself: check calls measure_preview first, which decodes the sample and
// sets the options the same way.
text_preview render_preview(const font_block& block, std::string_view sample) {
    const decoded_text text = decode_text(sample, text_encoding::utf8);
    const text_rendering rendering = render_text(block.view(), text.codes, text_options{});
    text_preview preview;
    preview.width = rendering.picture.width;
    preview.height = rendering.picture.height;
    preview.missing_codes = rendering.missing_codes;
    // The rows as `render --terminal` draws them, one line each.
    const std::string rows = terminal_rows(rendering.picture);
    // For "ab\ncd\n", `start` goes 0, 3, 6 and yields "ab" and "cd". The last row needs its
    // newline too, since npos + 1 wraps to 0.
    for (std::size_t start = 0; start < rows.size();) {
        const std::size_t end = rows.find('\n', start);
        preview.rows.push_back(rows.substr(start, end - start));
        start = end + 1;
    }
    return preview;
}

} // namespace glyphpak::edit
