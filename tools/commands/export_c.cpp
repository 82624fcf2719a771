// glyphpak-tool export-c (PACKAGE | --list LIST) [--font N] [--blocks] --name NAME [-o FILE.h]
// [--source FILE.c] [--depfile FILE] [--encoding NAME]: the package, one font's block, or every
// font's block as an array of its own, as a C header (glyphpak/export/c_array_writer.h). Only a
// package without errors is exported. From a list, the fonts are compiled in memory with the
// compiler itself, as lint does, and what their definitions record (the baseline, the code page) is
// written beside the array.
#include "glyphpak/definition/format.h"
#include "glyphpak/encoding/code_pages.h"
#include "glyphpak/export/c_array_writer.h"
#include "glyphpak/export/compact_block.h"
#include "glyphpak/export/dependency_rule.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "tools/commands.h"
#include "tools/commands/code_page_option.h"
#include "tools/commands/list_package.h"
#include "tools/commands/output_file.h"
#include "tools/commands/package_input.h"

#include <algorithm>
#include <bitset>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace glyphpak::tool {
namespace {

constexpr char command_name[] = "export-c";

struct export_options {
    std::string path;
    std::string list;
    std::uint32_t font = 0; // 0: the whole package
    std::string name;
    std::string output;
    std::string source;
    std::string depfile;
    std::string encoding;
    bool blocks = false;  // each font's block as its own array, without the package around them
    bool compact = false; // those blocks as compact blocks
    bool verbose = false;
};

// The first comment's words for what the arrays hold.
std::string exported_bytes_name(const export_options& options) {
    const std::string input = comment_safe_name(options.list.empty() ? options.path : options.list);
    if (options.font != 0) {
        return format_message("font index %u of %s", options.font, input.c_str());
    }
    return options.blocks ? "the font blocks of " + input : input;
}

// The comments of a compact block: its header, its offset table and its glyph bits.
void mark_compact_block(const package_font& font, std::vector<c_array_mark>& marks) {
    const font_view view = font.view();
    marks.push_back({0, format_message("index %u, compact block: height %u, codes %u..%u, %s, "
                                       "maximum width %u; offset unit and fields",
                                       font.index, view.height(), view.first(), view.last(),
                                       kind_word(view.proportional()).data(), view.max_width())});
    marks.push_back({compact_header_size, format_message("index %u, offset table: codes %u..%u",
                                                         font.index, view.first(), view.last())});
    marks.push_back({compact_header_size + 2 * view.code_count(),
                     format_message("index %u, glyph bits", font.index)});
}

// One font's block as its own array: NAME with --font, NAME_font_<index> with --blocks; with
// --compact its compact block, kept in `compact`. False after saying so when it has none.
bool block_array(const export_options& options, const package_font& font,
                 std::vector<std::vector<std::uint8_t>>& compact, std::vector<c_array>& arrays) {
    c_array array{options.blocks ? format_message("%s_font_%u", options.name.c_str(), font.index)
                                 : options.name,
                  font.block,
                  {}};
    if (!options.compact) {
        mark_block(font, 0, array.marks);
        arrays.push_back(std::move(array));
        return true;
    }
    auto encoded = compact_block(font.view());
    if (!encoded) {
        say(command_name, message(msg::export_compact_too_large, font.index));
        return false;
    }
    compact.push_back(std::move(*encoded));
    array.bytes = compact.back();
    mark_compact_block(font, array.marks);
    arrays.push_back(std::move(array));
    return true;
}

int read_package_file(const std::string& path, listed_package& out) {
    const auto input = load_package(path, command_name);
    if (!input) {
        return exit_usage;
    }
    if (!input->contents.valid()) {
        report_errors(*input, command_name);
        say(command_name, message(msg::nothing_exported, path.c_str()));
        return exit_findings;
    }
    out.bytes.assign(input->file.bytes.begin(), input->file.bytes.end());
    out.inputs.push_back(path);
    return exit_ok;
}

// The code page a font's codes stand for: --encoding for every font, else what its definition
// records. Returns false after saying so when a name is not a code page.
bool font_code_page(const export_options& options, const font_metadata& metadata,
                    const code_page*& page) {
    const bool own = options.encoding.empty();
    const std::string& name = own ? metadata.code_page_name() : options.encoding;
    page = nullptr;
    if (name.empty()) {
        return true;
    }
    const char* where = !own                         ? "--encoding "
                        : metadata.has_code_points() ? "; Code points: "
                                                     : "; Encoding: ";
    page = named_code_page(command_name, where, name);
    return page != nullptr;
}

// The codes a font draws.
std::bitset<256> drawn_codes(const font_view& view) {
    std::bitset<256> drawn;
    for (std::uint32_t code = view.first(); code <= view.last(); ++code) {
        drawn.set(code, view.glyph_offset(code) != 0);
    }
    return drawn;
}

// Over the code page's characters, those the definition's "; Code points:" line gives its codes.
// False after saying so when the line does not read or its codes run past 255.
bool apply_code_points(const font_metadata& metadata, const font_view& view,
                       code_page_table& table) {
    if (metadata.bad_code_points) {
        say(command_name, message(msg::code_points_unreadable));
        return false;
    }
    const code_point_list& list = metadata.code_points;
    const auto named = named_code_points(list, view.first());
    if (!named) {
        if (list.placed.empty()) {
            say(command_name,
                message(msg::code_points_past_255, list.from_first.size(), view.first()));
        } else {
            say(command_name, message(msg::code_points_overlap, list.from_first.size(),
                                      view.first(), list.placed.front().code));
        }
        return false;
    }
    for (const code_point_override& code : *named) {
        table[code.code] = code.code_point;
    }
    return true;
}

// The character of each code, for the code map: the code page's, and over them, unless
// --encoding names the page of every font, the codes its "; Code points:" line gives. Nothing
// when neither says. False after saying what is wrong.
bool font_code_points(const export_options& options, const font_metadata& metadata,
                      const font_view& view, std::optional<code_page_table>& table) {
    const code_page* page = nullptr;
    if (!font_code_page(options, metadata, page)) {
        return false;
    }
    const bool own_code_points = options.encoding.empty() && metadata.has_code_points();
    if (page == nullptr && !own_code_points) {
        return true;
    }
    table.emplace();
    if (page != nullptr) {
        *table = *page->table;
    } else {
        table->fill(no_code_point);
    }
    return !own_code_points || apply_code_points(metadata, view, *table);
}

bool describe_fonts(const export_options& options, const listed_package& input,
                    const package_contents& package, std::vector<c_array_font>& fonts) {
    for (const package_font& font : package.fonts) {
        if (options.font != 0 && font.index != options.font) {
            continue;
        }
        const font_metadata& metadata = input.metadata[font.index];
        c_array_font described{font.index, metadata.ascent, std::nullopt};
        std::optional<code_page_table> code_points;
        if (!font_code_points(options, metadata, font.view(), code_points)) {
            return false;
        }
        if (code_points) {
            described.map = drawn_code_map(*code_points, drawn_codes(font.view()));
        }
        if (described.ascent || described.map) {
            fonts.push_back(described);
        }
    }
    return true;
}

std::string absolute_path(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().generic_string();
}

// A path in a message, its control characters (a line end would start a line of its own) as "?".
std::string shown_path(const std::string& path) {
    std::string shown = path;
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = '?';
        }
    }
    return shown;
}

// The rule, worked out before anything is written: a path it cannot carry is refused.
bool depfile_rule(const export_options& options, const listed_package& input, std::string& rule) {
    std::vector<std::string> prerequisites;
    for (const std::string& path : input.inputs) {
        prerequisites.push_back(absolute_path(path));
    }
    std::string path;
    failure refused;
    if (dependency_rule(absolute_path(options.output), prerequisites, rule, path, refused)) {
        return true;
    }
    say(command_name,
        message(msg::export_depfile_path, shown_path(path).c_str(), refused.text.c_str()));
    return false;
}

bool write_file(const std::string& path, const std::string& text, const output_rules& rules) {
    stderr_reporter out(command_name);
    if (!write_output(path, text, out, rules)) {
        return false;
    }
    return true;
}

// The header's name goes between the quotes of the source's #include, which has no escapes.
bool header_name_fits_include(const std::string& output, const std::string& header_name) {
    for (const char c : header_name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || byte < 0x20 || byte == 0x7F) {
            say(command_name, message(msg::export_include_name, shown_path(output).c_str(),
                                      shown_path(header_name).c_str()));
            return false;
        }
    }
    return true;
}

struct named_output {
    const char* option;
    const std::string& path;
};

// The files written, in the order they are written: only those given.
std::vector<named_output> outputs_of(const export_options& options) {
    std::vector<named_output> outputs;
    if (!options.output.empty()) {
        outputs.push_back({"-o", options.output});
    }
    if (!options.source.empty()) {
        outputs.push_back({"--source", options.source});
    }
    if (!options.depfile.empty()) {
        outputs.push_back({"--depfile", options.depfile});
    }
    return outputs;
}

// No output may be another one: the second written would take the first's place.
bool outputs_are_distinct(const std::vector<named_output>& outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (same_output(outputs[i].path, outputs[j].path)) {
                say(command_name,
                    message(msg::export_outputs_same, outputs[j].option, outputs[j].path.c_str(),
                            outputs[i].option, outputs[i].path.c_str()));
                return false;
            }
        }
    }
    return true;
}

bool no_output_is_input(const std::vector<named_output>& outputs, const output_rules& rules) {
    for (const named_output& output : outputs) {
        if (const std::optional<failure> refused = output_is_input(output.path, rules)) {
            say(command_name, *refused);
            return false;
        }
    }
    return true;
}

int run_export_c(const export_options& options) {
    if (options.path.empty() == options.list.empty()) {
        say(command_name, message(msg::package_or_list));
        return exit_usage;
    }
    if (options.compact && options.font == 0 && !options.blocks) {
        say(command_name, message(msg::export_compact_needs_blocks));
        return exit_usage;
    }
    if ((!options.source.empty() || !options.depfile.empty()) && options.output.empty()) {
        say(command_name, message(msg::source_needs_header));
        return exit_usage;
    }
    const std::string header_name = options.source.empty()
                                        ? std::string()
                                        : std::filesystem::path(options.output).filename().string();
    const std::vector<named_output> outputs = outputs_of(options);
    if (!header_name_fits_include(options.output, header_name) || !outputs_are_distinct(outputs)) {
        return exit_usage;
    }
    // 64 KiB per font and 128 fonts: on the heap.
    const auto input = std::make_unique<listed_package>();
    const int status =
        options.list.empty()
            ? read_package_file(options.path, *input)
            : compile_list_package(options.list, command_name, *input,
                                   {verbose_requested(options.verbose), options.font});
    if (status != exit_ok) {
        return status;
    }
    const std::string shown = options.list.empty() ? options.path : options.list;
    const package_contents package = read_package(input->bytes);
    c_array_request request{exported_bytes_name(options), options.name, {}, {}, {}};
    if (!describe_fonts(options, *input, package, request.fonts)) {
        return exit_usage;
    }
    if (!options.source.empty()) {
        request.header_name = header_name;
        request.source_name = comment_safe_name(options.source);
    }
    std::vector<c_array> arrays;
    std::vector<std::vector<std::uint8_t>> compact;
    compact.reserve(package.fonts.size()); // the arrays refer to its blocks
    if (options.font == 0 && !options.blocks) {
        arrays.push_back({options.name, package.bytes, package_marks(package)});
    } else if (options.font != 0) {
        const package_font* font = find_valid_font(command_name, shown, package, options.font);
        if (font == nullptr) {
            return exit_findings;
        }
        if (!block_array(options, *font, compact, arrays)) {
            return exit_findings;
        }
    } else {
        for (const package_font& font : package.fonts) {
            if (!block_array(options, font, compact, arrays)) {
                return exit_findings;
            }
        }
    }
    // No output takes the place of a file it was made from: the package, or the list and its
    // definitions. All is checked before the first file is written, so that a refusal leaves
    // every output as it was.
    const output_rules rules{input->inputs};
    std::string rule;
    if (!no_output_is_input(outputs, rules) ||
        (!options.depfile.empty() && !depfile_rule(options, *input, rule))) {
        return exit_usage;
    }
    const c_array_files files = c_array_output(request, std::move(arrays));
    if (!write_file(options.output, files.header, rules) ||
        (!options.source.empty() && !write_file(options.source, files.source, rules)) ||
        (!options.depfile.empty() && !write_file(options.depfile, rule, rules))) {
        return exit_usage;
    }
    return exit_ok;
}

// The name becomes C source, so it is held to what an identifier may be.
std::string check_c_identifier(const std::string& name) {
    const std::string rule = "NAME must be a C identifier (letters, digits, _; not a digit first)";
    if (!is_c_identifier(name)) {
        return rule;
    }
    const char* conflict = c_name_conflict(name);
    return conflict == nullptr ? std::string() : rule + "; " + name + " is " + conflict;
}

} // namespace

command_run setup_export_c(CLI::App& command) {
    auto options = std::make_shared<export_options>();
    command.add_option("PACKAGE", options->path, "font package file");
    command.add_option("--list", options->list,
                       "compile this font list in memory instead of reading a package");
    command.add_option("--font", options->font, "export only the block of this font index")
        ->check(CLI::Range(1, 128));
    command.add_option("--name", options->name, "name of the C array")
        ->required()
        ->check(CLI::Validator(check_c_identifier, "C identifier"));
    command.add_option("-o,--output", options->output,
                       "header to write (default: standard output)");
    command.add_option("--source", options->source,
                       "write the array once into this C file; the header declares it extern");
    command.add_option("--depfile", options->depfile,
                       "write a Make rule naming every file read, for rebuilds");
    command.add_flag("--blocks", options->blocks,
                     "each font's block as an array of its own, NAME_font_<index>, without the "
                     "package header and slot table (for glyphpak_open_font)");
    command.add_flag("--compact", options->compact,
                     "the blocks of --font or --blocks as compact blocks: each glyph's ink box, "
                     "a repeated row in one bit (glyphpak_open_font, with GLYPHPAK_COMPACT)");
    command.add_option("--encoding", options->encoding,
                       "code page of every font's codes, for the code map written beside the "
                       "array (default: each definition's ; Encoding: or ; Code points: line): " +
                           code_page_names());
    command.add_flag("--verbose", options->verbose,
                     "with --list, also say which codes hand-drawn fonts leave out (also "
                     "GLYPHPAK_VERBOSE=1)");
    return [options] { return run_export_c(*options); };
}

} // namespace glyphpak::tool
