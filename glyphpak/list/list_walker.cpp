/*
 * Walks a font list one read at a time, carrying the directory prefix from line to line and
 * handing each valid entry to the caller's handler, whose answer decides whether the walk
 * continues. An invalid line is reported and passed over. A stop from the handler takes precedence
 * over a read error, which is tested only after the handler returns.
 */
#include "glyphpak/list/list_walker.h"

#include "glyphpak/list/list_format.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "glyphpak/log/report.h"
#include "glyphpak/package/layout.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/text/scan.h"

namespace glyphpak {

namespace {

// The range test relies on the scan having set index, so the order matters; index and name count
// only when this returns true.
bool is_valid_entry(std::string_view text, std::uint32_t& index, std::string_view& name) {
    return scan_number_and_word(text, index, name) && index >= min_font_index &&
           index <= max_font_index && !name.empty();
}

} // namespace

// Without a colon the whole line is the value, since npos + 1 wraps to 0. An empty value still
// gives a lone "\".
std::string directory_prefix(std::string_view line) {
    std::string prefix(trim_white_space(line.substr(line.find(':') + 1)));
    prefix += directory_separator;
    return prefix;
}

walk_end walk_font_list(line_reader& list, const std::string& list_path, reporter& out,
                        const entry_handler& on_entry) {
    std::string prefix; // names before the first directory line are opened as they stand
    std::string path;
    std::string native;
    unsigned long line_number = 0;
    while (!list.at_end()) {
        text_line line;
        const bool got_line = list.read_line(line);
        if (got_line) {
            ++line_number;
            const std::string_view text = line.text();
            if (text.starts_with(comment_mark)) {
                continue;
            }
            if (text.starts_with(directory_line_mark)) {
                prefix = directory_prefix(text);
                continue;
            }
            std::uint32_t index = 0;
            std::string_view name;
            if (!is_valid_entry(text, index, name)) {
                report(
                    out, message_severity::warning,
                    format_message(msg::invalid_list_line, line_number, std::string(text).c_str()),
                    {list_path, line_number});
            } else {
                path.assign(prefix).append(name);
                native = platform::native_path(path);
                // The entry only views path and native, which the next entry overwrites, so a
                // handler that keeps either must copy it.
                if (on_entry({index, path, native, line_number}) == walk_step::stop) {
                    return walk_end::stopped;
                }
            }
        }
        // Tested after entries, invalid lines and empty reads; an error met on a comment or a
        // directory line stays set until then.
        if (list.has_error()) {
            const unsigned long failed_line = got_line ? line_number : line_number + 1;
            report_system_error(out, msg::error_fgets, list.error_number(), list_path,
                                {list_path, failed_line});
            return walk_end::read_failed;
        }
    }
    return walk_end::end_of_list;
}

} // namespace glyphpak
