// glyphpak-tool import FONTFILE [--first A --last B] [--range A-B]... [--symbols TEXT]
// [--symbols-file FILE] [--map SOURCE:CODE]... [--size PX] [--encoding NAME] [--codes page|dense]
// [--crop] [-o FILE]: the chosen codes of any font FreeType reads, or of a console font, written
// as a font definition file that glyphpak compiles. The codes chosen by each option add up; those
// the font lacks are left out.
//
// glyphpak-tool import --font FILE [options]... --font FILE [options]... [--first-wins]: one font
// from several sources, each --font followed by the options that choose what it gives.
#include "glyphpak/definition/writer.h"
#include "glyphpak/encoding/code_pages.h"
#include "glyphpak/import/code_selection.h"
#include "glyphpak/import/font_import.h"
#include "glyphpak/io/file_bytes.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "tools/commands.h"
#include "tools/commands/code_page_option.h"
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

// One font file and the options that follow it, which choose what is taken from it.
struct source_options {
    std::string path;
    std::optional<std::uint32_t> first;
    std::optional<std::uint32_t> last;
    std::vector<std::string> ranges;
    std::optional<std::string> symbols;
    std::string symbols_file;
    std::vector<std::string> maps;
    std::uint32_t size = 0;

    bool chooses_anything() const {
        return first || last || !ranges.empty() || symbols || !symbols_file.empty() ||
               !maps.empty() || size != 0;
    }
};

struct import_options {
    std::string fontfile;
    source_options leading;            // the options before any --font: FONTFILE's
    std::vector<source_options> fonts; // one per --font, in order
    std::string encoding;
    bool first_wins = false;
    bool crop = false;
    std::string codes = "page";
    std::string output;

    // The source that an option given now applies to.
    source_options& current() { return fonts.empty() ? leading : fonts.back(); }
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
        say(command_name,
            message(msg::import_bad_utf8, name.c_str(), static_cast<unsigned long long>(bad)));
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
bool chosen_ranges(const source_options& options, std::vector<range_text>& ranges) {
    if (options.first.has_value() != options.last.has_value()) {
        say(command_name, message(msg::first_and_last_together));
        return false;
    }
    if (options.first) {
        if (*options.last < *options.first) {
            say(command_name, message(msg::last_below_first_option));
            return false;
        }
        ranges.push_back({false, *options.first, *options.last});
    }
    for (const std::string& text : options.ranges) {
        failure error;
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
bool chosen_characters(const source_options& options, std::vector<std::uint32_t>& characters) {
    return (!options.symbols || symbol_characters(*options.symbols, "--symbols", characters)) &&
           (options.symbols_file.empty() || file_characters(options.symbols_file, characters));
}

// For dense codes: the characters every option chooses, added up.
bool choose_code_points(const source_options& options, const code_page& page,
                        code_point_choice& choice) {
    if (!options.maps.empty()) {
        say(command_name, message(msg::import_dense_with_map));
        return false;
    }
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
        say(command_name, message(msg::import_nothing_chosen));
        return false;
    }
    return true;
}

// Every option of one source that chooses codes, added up. Returns false after saying what is
// wrong.
bool select_codes(const source_options& options, const code_page& page, code_selection& selection) {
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
    for (const std::string& text : options.maps) {
        failure error;
        const auto mapping = parse_mapping(text, error);
        if (!mapping || !select_mapping(*mapping, text, selection, error)) {
            say(command_name, error);
            return false;
        }
    }
    if (selection.codes.none()) {
        say(command_name, message(msg::import_nothing_chosen));
        return false;
    }
    return true;
}

// The sources as given: FONTFILE with the options around it, or each --font with those after it.
bool gather_sources(import_options& options, std::vector<source_options>& sources) {
    if (!options.fontfile.empty() && !options.fonts.empty()) {
        say(command_name, message(msg::import_file_and_fonts));
        return false;
    }
    if (!options.fonts.empty()) {
        if (options.leading.chooses_anything()) {
            say(command_name, message(msg::import_option_before_font));
            return false;
        }
        sources = options.fonts;
        return true;
    }
    if (options.fontfile.empty()) {
        say(command_name, message(msg::import_no_font));
        return false;
    }
    options.leading.path = options.fontfile;
    sources = {options.leading};
    return true;
}

// One source's choice of codes, or of characters for dense codes; false after saying what is
// wrong.
bool choose_source(const source_options& source, import_request& request) {
    const code_page& page = request.encoding != nullptr ? *request.encoding : latin1();
    import_source chosen;
    chosen.path = source.path;
    if (source.size != 0) {
        chosen.size = source.size;
    }
    if (request.dense) {
        if (!choose_code_points(source, page, request.dense_choice)) {
            return false;
        }
    } else {
        code_selection selection;
        if (!select_codes(source, page, selection)) {
            return false;
        }
        chosen.codes = selection.codes;
        // Under a code page named on purpose every character the font lacks is said; otherwise,
        // as ever, only the characters named one by one.
        chosen.named = request.encoding != nullptr ? selection.codes : selection.named;
        chosen.mapped = selection.mapped;
    }
    request.sources.push_back(std::move(chosen));
    return true;
}

// The sources' paths as the importer names the font they make: joined by " + ".
std::string font_names(const std::vector<source_options>& sources) {
    std::string names;
    for (const source_options& source : sources) {
        names += (names.empty() ? "" : " + ") + source.path;
    }
    return names;
}

int run_import(import_options& options) {
    std::vector<source_options> sources;
    if (!gather_sources(options, sources)) {
        return exit_usage;
    }
    import_request request;
    request.first_wins = options.first_wins;
    if (!encoding_option(command_name, options.encoding, request.encoding)) {
        return exit_usage;
    }
    request.dense = options.codes == "dense";
    if (request.dense && sources.size() != 1) {
        say(command_name, message(msg::import_dense_one_source));
        return exit_usage;
    }
    output_rules rules;
    for (const source_options& source : sources) {
        if (!choose_source(source, request)) {
            return exit_usage;
        }
        rules.inputs.push_back(source.path);
        rules.inputs.push_back(source.symbols_file);
    }
    request.crop = options.crop;
    // Refused before the font is read, so that nothing else is said first.
    if (!options.output.empty()) {
        if (const std::optional<failure> refused = output_is_input(options.output, rules)) {
            say(command_name, *refused);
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
        say(command_name, message(msg::import_out_of_memory, font_names(sources).c_str()));
        return exit_usage;
    }
    if (status != import_status::ok) {
        return exit_status(status);
    }
    const std::vector<std::string> comments = metadata_comments(font->metadata);
    if (!write_output(options.output, definition_text(font->block.view(), comments), out, rules)) {
        return exit_usage;
    }
    return exit_ok;
}

} // namespace

// Each option that chooses codes applies to the source it follows, so it takes its value as it
// is met on the command line.
template <typename Value, typename Store>
CLI::Option* source_option(CLI::App& command, const std::shared_ptr<import_options>& options,
                           const char* name, const char* help, Store store) {
    return command
        .add_option_function<Value>(
            name, [options, store](const Value& value) { store(options->current(), value); }, help)
        ->trigger_on_parse();
}

command_run setup_import(CLI::App& command) {
    auto options = std::make_shared<import_options>();
    command.add_option("FONTFILE", options->fontfile,
                       "BDF, PCF, FON/FNT, TrueType, OpenType, or a PSF console font (.psf, "
                       ".psf.gz); or give --font");
    command
        .add_option_function<std::string>(
            "--font",
            [options](const std::string& path) {
                options->fonts.push_back({path, {}, {}, {}, {}, {}, {}, 0});
            },
            "a source font, as FONTFILE; give it once per source, each followed by the options "
            "that choose what it gives; the first source that draws a code draws it")
        ->trigger_on_parse()
        ->check(CLI::Validator(
            [](std::string& text) { return text.empty() ? "an empty file name" : ""; }, "FILE"));
    using source = source_options;
    source_option<std::uint32_t>(command, options, "--first", "first code of a range (with --last)",
                                 [](source& s, std::uint32_t v) { s.first = v; })
        ->check(CLI::Range(0, 255));
    source_option<std::uint32_t>(command, options, "--last", "last code of a range (with --first)",
                                 [](source& s, std::uint32_t v) { s.last = v; })
        ->check(CLI::Range(0, 255));
    source_option<std::string>(command, options, "--range",
                               "codes A-B (0 to 255) or code points U+XXXX-U+YYYY; may be repeated",
                               [](source& s, const std::string& v) { s.ranges.push_back(v); });
    source_option<std::string>(command, options, "--symbols",
                               "only these characters (UTF-8), each at its code in the code page",
                               [](source& s, const std::string& v) { s.symbols = v; });
    source_option<std::string>(command, options, "--symbols-file",
                               "every character of this UTF-8 text file (its line ends left out)",
                               [](source& s, const std::string& v) { s.symbols_file = v; });
    source_option<std::string>(
        command, options, "--map",
        "SOURCE:CODE: the font's code points U+XXXX or U+XXXX-U+YYYY (decimal: its own codes) "
        "at the codes from CODE on, recorded in the code map; may be repeated",
        [](source& s, const std::string& v) { s.maps.push_back(v); });
    source_option<std::uint32_t>(
        command, options, "--size",
        "pixel size: the strike of a bitmap font, or the size to render an outline at",
        [](source& s, std::uint32_t v) { s.size = v; })
        ->check(CLI::Range(1, 1000));
    command.add_option("--encoding", options->encoding,
                       "code page of codes 0 to 255 (default latin1): " + code_page_names());
    command
        .add_option("--codes", options->codes,
                    "page: each character at its code in the code page (default); dense: the "
                    "chosen characters at consecutive codes in code-point order, recorded in a "
                    "; Code points: line (one font only)")
        ->check(CLI::IsMember({"page", "dense"}));
    command.add_flag("--first-wins", options->first_wins,
                     "a code that two sources draw is taken from the first, with a warning, "
                     "instead of refused");
    command.add_flag("--crop", options->crop,
                     "trim the cell to the rows the chosen glyphs ink, top and bottom (the "
                     "recorded ascent is the cropped cell's)");
    command.add_option("-o,--output", options->output,
                       "definition file to write (default: standard output)");
    return [options] { return run_import(*options); };
}

} // namespace glyphpak::tool
