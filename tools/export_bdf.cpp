// glyphpak-tool export-bdf PACKAGE --font N [--descent D] [-o FILE]: one font of a package as a
// BDF 2.1 font, which FreeType and font editors open.
#include "glyphpak/export/bdf_writer.h"
#include "glyphpak/log/message_format.h"
#include "tools/commands.h"
#include "tools/output_file.h"
#include "tools/package_input.h"

#include <memory>
#include <string>
#include <string_view>

namespace glyphpak::tool {
namespace {

// The setup function binds the command line to an options record, and the closure it returns does
// the work once parsing has succeeded. A run loads the package, finds the font, tests that it is
// valid and that the descent fits, and only then builds the BDF text and writes it, so a refused
// request never reaches the output. A missing or invalid font ends in exit_findings; a failed
// load, an excessive descent or a failed write ends in exit_usage.
constexpr char command_name[] = "export-bdf";

struct export_options {
    std::string package;
    std::uint32_t font = 0;
    std::uint32_t descent = 0;
    std::string output;
};

// The family a font is known by in its BDF: the package's file name without its extension,
// and the font's index.
std::string family_name(std::string_view path, std::uint32_t index) {
    // Both separators count on every platform, so a path written with backslashes is cut the same
    // way.
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // Only the last extension goes, and a leading dot is no extension: "fonts/a.b.pak" with index
    // 3 gives "a.b 3", while ".pak" stays whole.
    if (dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    // The view need not end in a null character, so its length is passed as the precision, which
    // printf-style formats take as an int.
    return format_message("%.*s %u", static_cast<int>(name.size()), name.data(), index);
}

int run_export(const export_options& options) {
    const auto input = load_package(options.package, command_name);
    if (!input) {
        return exit_usage;
    }
    const package_font* font = input->contents.font(options.font);
    if (font == nullptr) {
        say(command_name,
            format_message("%s has no font at index %u", options.package.c_str(), options.font));
        return exit_findings;
    }
    // Only the chosen font's flag is tested here, so a fault in another font does not by itself
    // stop the export.
    if (!font->valid) {
        report_errors(*input, command_name);
        say(command_name, format_message("the font at index %u of %s is not valid", options.font,
                                         options.package.c_str()));
        return exit_findings;
    }
    const font_view view = font->view();
    // A descent equal to the height is accepted: a font of 16 rows takes 0 to 16. The parser
    // cannot check this, as the height is known only once the font is loaded.
    if (options.descent > view.height()) {
        say(command_name, format_message("--descent %u is more than the font's height of %u rows",
                                         options.descent, view.height()));
        return exit_usage;
    }
    const bdf_options bdf{family_name(options.package, options.font), options.descent};
    std::string error;
    if (!write_output(options.output, bdf_text(view, bdf), error,
                      output_rules{{options.package}})) {
        say(command_name, error);
        return exit_usage;
    }
    return exit_ok;
}

} // namespace

command_run setup_export_bdf(CLI::App& command) {
    // CLI11 keeps references to these fields and fills them after this function has returned, so
    // the record lives on the heap and the closure's copy of the pointer keeps it alive.
    auto options = std::make_shared<export_options>();
    command.add_option("PACKAGE", options->package, "font package")->required();
    command.add_option("--font", options->font, "font index, 1 to 128")
        ->required()
        ->check(CLI::Range(1, 128));
    command.add_option("--descent", options->descent,
                       "rows of the cell below the baseline (default 0: the baseline is the "
                       "cell's bottom)");
    command.add_option("-o,--output", options->output,
                       "BDF file to write (default: standard output)");
    return [options] { return run_export(*options); };
}

} // namespace glyphpak::tool
