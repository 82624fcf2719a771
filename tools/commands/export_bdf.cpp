// glyphpak-tool export-bdf (PACKAGE | --list LIST) --font N [--descent D] [-o FILE]: one font of a
// package as a BDF 2.1 font, which FreeType and font editors open. From a list, the fonts are
// compiled in memory, and a definition that records its baseline (; Ascent:) gives the font's
// ascent and descent.
#include "glyphpak/export/bdf_writer.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "tools/commands.h"
#include "tools/commands/list_package.h"
#include "tools/commands/output_file.h"
#include "tools/commands/package_input.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace glyphpak::tool {
namespace {

constexpr char command_name[] = "export-bdf";

struct export_options {
    std::string package;
    std::string list;
    std::uint32_t font = 0;
    std::optional<std::uint32_t> descent;
    std::string output;
    bool verbose = false;
};

// The family a font is known by in its BDF: the package's file name without its extension,
// and the font's index.
std::string family_name(std::string_view path, std::uint32_t index) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return format_message("%.*s %u", static_cast<int>(name.size()), name.data(), index);
}

// The rows below the baseline: --descent, else what the definition records, else none.
std::optional<std::uint32_t> font_descent(const export_options& options,
                                          const font_metadata& metadata, const font_view& view) {
    if (options.descent) {
        if (*options.descent > view.height()) {
            say(command_name, message(msg::descent_too_large, *options.descent, view.height()));
            return std::nullopt;
        }
        return options.descent;
    }
    if (metadata.ascent && *metadata.ascent <= view.height()) {
        return view.height() - *metadata.ascent;
    }
    return 0;
}

int run_export(const export_options& options) {
    if (options.package.empty() == options.list.empty()) {
        say(command_name, message(msg::package_or_list));
        return exit_usage;
    }
    const std::string& shown = options.list.empty() ? options.package : options.list;
    const auto listed = std::make_unique<listed_package>();
    std::unique_ptr<package_input> input;
    if (!options.list.empty()) {
        // Only the font exported is compiled, and only what it says is reported.
        const int status = compile_list_package(options.list, command_name, *listed,
                                                {verbose_requested(options.verbose), options.font});
        if (status != exit_ok) {
            return status;
        }
        input = std::make_unique<package_input>();
        input->path = options.list;
        input->file.bytes = byte_buffer(listed->bytes.data(), listed->bytes.size());
        input->file.ok = true;
        input->contents = read_package({input->file.bytes.data(), input->file.bytes.size()});
    } else {
        input = load_package(options.package, command_name);
        if (!input) {
            return exit_usage;
        }
    }
    const package_font* font = find_valid_font(command_name, *input, options.font);
    if (font == nullptr) {
        return exit_findings;
    }
    const font_view view = font->view();
    const auto descent = font_descent(options, listed->metadata[options.font], view);
    if (!descent) {
        return exit_usage;
    }
    const bdf_options bdf{family_name(shown, options.font), *descent};
    stderr_reporter out(command_name);
    if (!write_output(options.output, bdf_text(view, bdf), out, output_rules{{options.package}})) {
        return exit_usage;
    }
    return exit_ok;
}

} // namespace

command_run setup_export_bdf(CLI::App& command) {
    auto options = std::make_shared<export_options>();
    command.add_option("PACKAGE", options->package, "font package");
    command.add_option("--list", options->list,
                       "compile this font list in memory instead of reading a package; a "
                       "definition's ; Ascent: line gives the baseline");
    command.add_option("--font", options->font, "font index, 1 to 128")
        ->required()
        ->check(CLI::Range(1, 128));
    command.add_option("--descent", options->descent,
                       "rows of the cell below the baseline (default: the height less the "
                       "definition's ; Ascent:, else 0: the baseline is the cell's bottom)");
    command.add_option("-o,--output", options->output,
                       "BDF file to write (default: standard output)");
    command.add_flag("--verbose", options->verbose,
                     "with --list, also say which codes a hand-drawn font leaves out (also "
                     "GLYPHPAK_VERBOSE=1)");
    return [options] { return run_export(*options); };
}

} // namespace glyphpak::tool
