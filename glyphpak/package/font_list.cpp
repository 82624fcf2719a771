/*
 * Walks the font list and turns each valid entry into a compiled font placed in the package.
 * process_font_list sorts the lines and carries the directory prefix, which holds for the entries
 * after it until another directory line replaces it. process_entry handles one font, and its
 * result decides whether the loop goes on, stops with a package that can still be finished, or
 * gives it up.
 */
#include "glyphpak/package/font_list.h"

#include "glyphpak/compiler/compile_font.h"
#include "glyphpak/format.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/run_log.h"
#include "glyphpak/messages.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/text/scan.h"

#include <cstdint>

namespace glyphpak {

namespace {

enum class entry_result { placed, font_failed, place_failed };

// The range check also protects the slot table, since place_font uses index - 1 as the slot number
// and 0 would fall outside it.
bool is_valid_entry(std::string_view text, std::uint32_t& index, std::string_view& name) {
    return scan_number_and_word(text, index, name) && index >= min_font_index &&
           index <= max_font_index && !name.empty();
}

// Finishing the package would replace a definition that is the package path's file.
bool is_package_file(const std::string& path, const package_file& output) {
    // Compares the identity found for the path, not its spelling.
    if (!output.is_package(platform::look_up_path(platform::native_path(path).c_str()).identity)) {
        return false;
    }
    log_message(format_message(msg::error_fopen, msg::refusal_same_as_package, path.c_str()));
    return true;
}

entry_result process_entry(std::uint32_t index, const std::string& path, package_writer& writer,
                           const package_file& output) {
    log_message(format_message(msg::processing_font, path.c_str(), unsigned{index}));
    // Must come before compile_font, which is handed the package stream, so that a refused entry
    // adds nothing to it.
    if (is_package_file(path, output)) {
        return entry_result::place_failed;
    }
    const std::uint32_t size = compile_font(path, *writer.stream, writer.path);
    // A size of 0 is the sign of failure, so an empty font is never placed.
    if (size == 0) {
        return entry_result::font_failed;
    }
    return place_font(writer, index, size) ? entry_result::placed : entry_result::place_failed;
}

} // namespace

std::string directory_prefix(std::string_view line) {
    // Only the first colon counts: "FONTS: C:\fonts" gives "C:\fonts". Without a colon, npos + 1
    // wraps to 0 and the whole line is the value.
    std::string_view value = line.substr(line.find(':') + 1);
    while (!value.empty() && is_white_space(value.front())) {
        value.remove_prefix(1);
    }
    while (!value.empty() && is_white_space(value.back())) {
        value.remove_suffix(1);
    }
    std::string prefix(value);
    // Added without looking at the value, so an empty one gives the separator alone and one that
    // already ends in it gets a second.
    prefix += directory_separator;
    return prefix;
}

bool process_font_list(line_reader& list, const std::string& list_path, package_writer& writer,
                       const package_file& output, int& run_result) {
    std::string prefix; // names before the first directory line are opened as they stand
    std::string path;
    unsigned long line_number = 0;
    while (!list.at_end()) {
        text_line line;
        if (list.read_line(line)) {
            // Counted before the line is sorted, so comments and directory lines count too and the
            // number matches the file.
            ++line_number;
            const std::string_view text = line.text();
            // The mark must be the very first character; an indented one is tested as an entry.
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
                // An invalid line is only reported: the loop goes on and run_result keeps its
                // value.
                log_message(
                    format_message(msg::invalid_list_line, line_number, std::string(text).c_str()));
            } else {
                path.assign(prefix).append(name);
                switch (process_entry(index, path, writer, output)) {
                case entry_result::placed:
                    break;
                case entry_result::font_failed:
                    // Returning true with the failure set lets the driver still finish the package
                    // with the fonts placed so far.
                    run_result = exit_failure;
                    return true;
                case entry_result::place_failed:
                    // run_result is left alone here, so the caller learns of this failure from the
                    // false alone.
                    return false;
                }
            }
        }
        // Tested after entries, invalid lines and empty reads; an error met on a comment or a
        // directory line stays set until then.
        if (list.has_error()) {
            log_message(format_message(msg::error_fgets,
                                       platform::system_error_text(list.error_number()),
                                       list_path.c_str()));
            run_result = exit_failure;
            return true;
        }
    }
    return true;
}

} // namespace glyphpak
