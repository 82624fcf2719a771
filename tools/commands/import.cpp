// glyphpak-tool import FONTFILE [--first A --last B] [--range A-B]... [--symbols TEXT]
// [--symbols-file FILE] [--encoding NAME] [--codes page|dense] [--size PX] [--crop] [-o FILE]:
// the chosen codes of any font FreeType reads, or of a console font, written as a font definition
// file that glyphpak compiles. The codes chosen by each option add up; those the font lacks are
// left out.
#include "glyphpak/definition/writer.h"
#include "glyphpak/encoding/code_pages.h"
#include "glyphpak/import/code_selection.h"
#include "glyphpak/import/font_import.h"
#include "glyphpak/io/file_bytes.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "tools/commands.h"
#include "tools/commands/output_file.h"
#include "tools/commands/package_input.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace glyphpak::tool {
namespace {

constexpr char command_name[] = "import";

struct import_options {
    std::string path;
    std::optional<std::uint32_t> first;
    std::optional<std::uint32_t> last;
    std::vector<std::string> ranges;
    std::optional<std::string> symbols;
    std::string symbols_file;
    std::string encoding;
    std::uint32_t size = 0;
    bool crop = false;
    std::string codes = "page";
    std::string output;
};

int exit_status(import_status status) {
    switch (status) {
    case import_status::ok:
        return exit_ok;
    case import_status::refused:
        return exit_findings;
    case import_status::unreadable:
    case import_status::usage:
        break;
    }
    return exit_usage;
}

// The characters of a text, for --symbols (name "--symbols") or --symbols-file.
bool symbol_characters(std::string_view text, const std::string& name,
                       std::vector<std::uint32_t>& code_points) {
    std::size_t bad = 0;
    if (!decode_utf8(text, code_points, bad)) {
        say(command_name, format_message(msg::import_bad_utf8, name.c_str(),
                                         static_cast<unsigned long long>(bad)));
        return false;
    }
    return true;
}

// A file's characters but its line ends, which are the file's shape, not its text.
bool file_characters(const std::string& path, std::vector<std::uint32_t>& code_points) {
    const file_bytes file = read_file_bytes(path, largest_package_size);
    if (!file.ok) {
        say(command_name, unreadable_file(path, file));
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()),
                                file.bytes.size());
    std::vector<std::uint32_t> all;
    if (!symbol_characters(text, path, all)) {
        return false;
    }
    for (const std::uint32_t code_point : all) {
        if (code_point != '\n' && code_point != '\r') {
            code_points.push_back(code_point);
        }
    }
    return true;
}

// The ranges of --first/--last and --range, each read; false after saying what is wrong.
bool chosen_ranges(const import_options& options, std::vector<range_text>& ranges) {
    if (options.first.has_value() != options.last.has_value()) {
        say(command_name, msg::first_and_last_together);
        return false;
    }
    if (options.first) {
        if (*options.last < *options.first) {
            say(command_name, msg::last_below_first_option);
            return false;
        }
        ranges.push_back({false, *options.first, *options.last});
    }
    for (const std::string& text : options.ranges) {
        std::string error;
        const auto range = parse_range(text, error);
        if (!range) {
            say(command_name, error);
            return false;
        }
        ranges.push_back(*range);
    }
    return true;
}

// The characters of --symbols and --symbols-file; false after saying what is wrong.
bool chosen_characters(const import_options& options, std::vector<std::uint32_t>& characters) {
    return (!options.symbols || symbol_characters(*options.symbols, "--symbols", characters)) &&
           (options.symbols_file.empty() || file_characters(options.symbols_file, characters));
}

constexpr char nothing_chosen[] =
    "no codes chosen: give --first and --last, --range, --symbols or --symbols-file";

// For dense codes: the characters every option chooses, added up.
bool choose_code_points(const import_options& options, const code_page& page,
                        code_point_choice& choice) {
    std::vector<range_text> ranges;
    std::vector<std::uint32_t> characters;
    if (!chosen_ranges(options, ranges) || !chosen_characters(options, characters)) {
        return false;
    }
    for (const range_text& range : ranges) {
        choose_range(range, page, choice);
    }
    choose_characters(characters, choice);
    if (choice.empty()) {
        say(command_name, nothing_chosen);
        return false;
    }
    return true;
}

// Every option that chooses codes, added up. Returns false after saying what is wrong.
bool select_codes(const import_options& options, const code_page& page, code_selection& selection) {
    std::vector<range_text> ranges;
    std::vector<std::uint32_t> characters;
    if (!chosen_ranges(options, ranges) || !chosen_characters(options, characters)) {
        return false;
    }
    for (const range_text& range : ranges) {
        select_range(range, page, selection);
    }
    stderr_reporter out(command_name);
    select_characters(characters, page, selection, out);
    if (selection.codes.none()) {
        say(command_name, nothing_chosen);
        return false;
    }
    return true;
}

int run_import(import_options& options) {
    import_request request;
    request.path = options.path;
    if (!options.encoding.empty()) {
        request.encoding = find_code_page(options.encoding);
        if (request.encoding == nullptr) {
            say(command_name, format_message(msg::unknown_code_page, "--encoding ",
                                             options.encoding.c_str(), code_page_names().c_str()));
            return exit_usage;
        }
    }
    const code_page& page = request.encoding != nullptr ? *request.encoding : latin1();
    request.dense = options.codes == "dense";
    if (request.dense) {
        if (!choose_code_points(options, page, request.dense_choice)) {
            return exit_usage;
        }
    } else {
        code_selection selection;
        if (!select_codes(options, page, selection)) {
            return exit_usage;
        }
        request.codes = selection.codes;
        // Under a code page named on purpose every character the font lacks is said;
        // otherwise, as ever, only the characters named one by one.
        request.named = request.encoding != nullptr ? selection.codes : selection.named;
    }
    if (options.size != 0) {
        request.size = options.size;
    }
    request.crop = options.crop;
    const output_rules rules{{options.path, options.symbols_file}};
    // Refused before the font is read, so that nothing else is said first.
    if (!options.output.empty()) {
        const std::string refusal = output_is_input(options.output, rules);
        if (!refusal.empty()) {
            say(command_name, refusal);
            return exit_usage;
        }
    }
    // The block is 64 KiB; it does not belong on the stack.
    const auto font = std::make_unique<imported_font>();
    stderr_reporter out(command_name);
    import_status status = import_status::ok;
    // The importer bounds what a font can make it hold; should memory still run out, the run
    // ends with a sentence and the usual status of an unreadable font, not with an abort.
    try {
        status = import_font(request, *font, out);
    } catch (const std::bad_alloc&) {
        say(command_name, options.path + ": not enough memory to import the font");
        return exit_usage;
    }
    if (status != import_status::ok) {
        return exit_status(status);
    }
    const std::vector<std::string> comments = metadata_comments(font->metadata);
    std::string error;
    if (!write_output(options.output, definition_text(font->block.view(), comments), error,
                      rules)) {
        say(command_name, error);
        return exit_usage;
    }
    return exit_ok;
}

} // namespace

command_run setup_import(CLI::App& command) {
    auto options = std::make_shared<import_options>();
    command
        .add_option("FONTFILE", options->path,
                    "BDF, PCF, FON/FNT, TrueType, OpenType, or a PSF console font (.psf, .psf.gz)")
        ->required();
    command.add_option("--first", options->first, "first code of a range (with --last)")
        ->check(CLI::Range(0, 255));
    command.add_option("--last", options->last, "last code of a range (with --first)")
        ->check(CLI::Range(0, 255));
    command.add_option("--range", options->ranges,
                       "codes A-B (0 to 255) or code points U+XXXX-U+YYYY; may be repeated");
    command.add_option("--symbols", options->symbols,
                       "only these characters (UTF-8), each at its code in the code page");
    command.add_option("--symbols-file", options->symbols_file,
                       "every character of this UTF-8 text file (its line ends left out)");
    command.add_option("--encoding", options->encoding,
                       "code page of codes 0 to 255 (default latin1): " + code_page_names());
    command
        .add_option("--size", options->size,
                    "pixel size: the strike of a bitmap font, or the size to render an outline at")
        ->check(CLI::Range(1, 1000));
    command
        .add_option("--codes", options->codes,
                    "page: each character at its code in the code page (default); dense: the "
                    "chosen characters at consecutive codes in code-point order, recorded in a "
                    "; Code points: line")
        ->check(CLI::IsMember({"page", "dense"}));
    command.add_flag("--crop", options->crop,
                     "trim the cell to the rows the chosen glyphs ink, top and bottom (the "
                     "recorded ascent is the cropped cell's)");
    command.add_option("-o,--output", options->output,
                       "definition file to write (default: standard output)");
    return [options] { return run_import(*options); };
}

} // namespace glyphpak::tool
