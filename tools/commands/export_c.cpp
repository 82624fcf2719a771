// glyphpak-tool export-c (PACKAGE | --list LIST) [--font N] [--blocks] --name NAME [-o FILE.h]
// [--source FILE.c] [--depfile FILE] [--encoding NAME]: the package, one font's block, or every
// font's block as an array of its own, as a C header (glyphpak/export/c_array_writer.h). Only a
// package without errors is exported. From a list, the fonts are compiled in memory with the
// compiler itself, as lint does, and what their definitions record (the baseline, the code page) is
// written beside the array.
#include "glyphpak/encoding/code_pages.h"
#include "glyphpak/export/c_array_writer.h"
#include "glyphpak/export/dependency_rule.h"
#include "glyphpak/log/message_format.h"
#include "tools/commands.h"
#include "tools/commands/output_file.h"
#include "tools/commands/package_input.h"
#include "tools/list_compile.h"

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
    bool blocks = false; // each font's block as its own array, without the package around them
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

// One font's block as its own array: NAME with --font, NAME_font_<index> with --blocks.
c_array block_array(const export_options& options, const package_font& font) {
    c_array array{options.blocks ? format_message("%s_font_%u", options.name.c_str(), font.index)
                                 : options.name,
                  font.block,
                  {}};
    mark_block(font, 0, array.marks);
    return array;
}

int read_package_file(const std::string& path, listed_package& out) {
    const auto input = load_package(path, command_name);
    if (!input) {
        return exit_usage;
    }
    if (!input->contents.valid()) {
        report_errors(*input, command_name);
        say(command_name, path + " has errors; nothing was exported");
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
    const std::string& name = options.encoding.empty() ? metadata.encoding : options.encoding;
    page = nullptr;
    if (name.empty()) {
        return true;
    }
    page = find_code_page(name);
    if (page == nullptr) {
        say(command_name, (options.encoding.empty() ? "; Encoding: " : "--encoding ") + name +
                              ": not a code page this tool knows (" + code_page_names() + ")");
        return false;
    }
    return true;
}

// The codes a font draws.
std::bitset<256> drawn_codes(const font_view& view) {
    std::bitset<256> drawn;
    for (std::uint32_t code = view.first(); code <= view.last(); ++code) {
        drawn.set(code, view.glyph_offset(code) != 0);
    }
    return drawn;
}

bool describe_fonts(const export_options& options, const listed_package& input,
                    const package_contents& package, std::vector<c_array_font>& fonts) {
    for (const package_font& font : package.fonts) {
        if (options.font != 0 && font.index != options.font) {
            continue;
        }
        const font_metadata& metadata = input.metadata[font.index];
        c_array_font described{font.index, metadata.ascent, std::nullopt};
        const code_page* page = nullptr;
        if (!font_code_page(options, metadata, page)) {
            return false;
        }
        if (page != nullptr) {
            // Codes import --map gave other characters stand for those, whatever the page.
            code_page_table code_points = *page->table;
            for (const code_point_override& mapped : metadata.code_points) {
                code_points[mapped.code] = mapped.code_point;
            }
            described.map = drawn_code_map(code_points, drawn_codes(font.view()));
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
    std::string refused;
    if (dependency_rule(absolute_path(options.output), prerequisites, rule, path, refused)) {
        return true;
    }
    say(command_name,
        "--depfile: a Make rule cannot name " + shown_path(path) + ": it holds " + refused);
    return false;
}

bool write_file(const std::string& path, const std::string& text, const output_rules& rules) {
    std::string error;
    if (!write_output(path, text, error, rules)) {
        say(command_name, error);
        return false;
    }
    return true;
}

// The header's name goes between the quotes of the source's #include, which has no escapes.
bool header_name_fits_include(const std::string& output, const std::string& header_name) {
    for (const char c : header_name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || byte < 0x20 || byte == 0x7F) {
            say(command_name, "-o " + shown_path(output) + ": an #include cannot name " +
                                  shown_path(header_name) +
                                  " (it holds \", \\ or a control character)");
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
                say(command_name, format_message("%s %s is %s %s itself; one would overwrite the "
                                                 "other",
                                                 outputs[j].option, outputs[j].path.c_str(),
                                                 outputs[i].option, outputs[i].path.c_str()));
                return false;
            }
        }
    }
    return true;
}

bool no_output_is_input(const std::vector<named_output>& outputs, const output_rules& rules) {
    for (const named_output& output : outputs) {
        if (const std::string refusal = output_is_input(output.path, rules); !refusal.empty()) {
            say(command_name, refusal);
            return false;
        }
    }
    return true;
}

int run_export_c(const export_options& options) {
    if (options.path.empty() == options.list.empty()) {
        say(command_name, "give either a PACKAGE or --list LIST");
        return exit_usage;
    }
    if ((!options.source.empty() || !options.depfile.empty()) && options.output.empty()) {
        say(command_name, "--source and --depfile need the header's name: -o FILE.h");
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
    if (options.font == 0 && !options.blocks) {
        arrays.push_back({options.name, package.bytes, package_marks(package)});
    } else if (options.font != 0) {
        const package_font* font = package.font(options.font);
        if (font == nullptr) {
            say(command_name,
                format_message("%s has no font at index %u", shown.c_str(), options.font));
            return exit_findings;
        }
        arrays.push_back(block_array(options, *font));
    } else {
        for (const package_font& font : package.fonts) {
            arrays.push_back(block_array(options, font));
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
    command.add_option("--encoding", options->encoding,
                       "code page of every font's codes, for the code map written beside the "
                       "array (default: each definition's ; Encoding: line): " +
                           code_page_names());
    command.add_flag("--verbose", options->verbose,
                     "with --list, also say which codes hand-drawn fonts leave out (also "
                     "GLYPHPAK_VERBOSE=1)");
    return [options] { return run_export_c(*options); };
}

} // namespace glyphpak::tool
