// glyphpak-tool export-c PACKAGE [--font N] --name NAME [-o FILE]: the package, or one font's
// block, as a C header (glyphpak/export/c_array_writer.h). Only a package without errors is
// exported.
#include "glyphpak/export/c_array_writer.h"
#include "glyphpak/log/message_format.h"
#include "tools/commands.h"
#include "tools/output_file.h"
#include "tools/package_input.h"

#include <memory>
#include <string>
#include <vector>

namespace glyphpak::tool {
namespace {

// Produces a C header from either the bytes of a whole package or the block of one font, chosen by
// whether the font index is zero. Both ways pass the same validity test first and end in the same
// write, and differ only in which bytes, marks and descriptive words they hand to the header
// writer. The array's name is checked during parsing, so the run uses it as it is.
constexpr char command_name[] = "export-c";

struct export_options {
    std::string path;
    std::uint32_t font = 0; // 0: the whole package
    std::string name;
    std::string output;
};

// The first comment's words for what the array holds.
std::string exported_bytes_name(const export_options& options) {
    return options.font == 0 ? comment_safe_name(options.path)
                             : format_message("font index %u of %s", options.font,
                                              comment_safe_name(options.path).c_str());
}

int run_export_c(const export_options& options) {
    const auto input = load_package(options.path, command_name);
    if (!input) {
        return exit_usage;
    }
    const package_contents& package = input->contents;
    // This comes before the choice of font, so it covers the whole package: with --font 5, a fault
    // in font 9 stops the export too.
    if (!package.valid()) {
        report_errors(*input);
        say(command_name, options.path + " has errors; nothing was exported");
        return exit_findings;
    }
    std::string header;
    // Zero can only mean that --font was not given, since the option's range starts at 1.
    if (options.font == 0) {
        header = c_array_header(exported_bytes_name(options), options.name, package.bytes,
                                package_marks(package));
    } else {
        const package_font* font = package.font(options.font);
        if (font == nullptr) {
            say(command_name,
                format_message("%s has no font at index %u", options.path.c_str(), options.font));
            return exit_findings;
        }
        std::vector<c_array_mark> marks;
        // Only this font's marks are collected, to match an array that holds nothing but its
        // block. The vector is not needed after the call below, so it is moved.
        mark_block(*font, 0, marks);
        header = c_array_header(exported_bytes_name(options), options.name, font->block,
                                std::move(marks));
    }
    std::string error;
    if (!write_output(options.output, header, error)) {
        say(command_name, error);
        return exit_usage;
    }
    return exit_ok;
}

// The name becomes C source, so it is held to what an identifier may be.
std::string check_c_identifier(const std::string& name) {
    // CLI11 reads an empty string from a validator as acceptance and any other text as the error
    // to show, so the success branch must stay empty.
    return is_c_identifier(name)
               ? std::string()
               : "NAME must be a C identifier (letters, digits, _; not a digit first)";
}

} // namespace

command_run setup_export_c(CLI::App& command) {
    // Shared with the closure returned below, because parsing writes into these fields only after
    // this function has ended.
    auto options = std::make_shared<export_options>();
    command.add_option("PACKAGE", options->path, "font package file")->required();
    // Not required, unlike --name: leaving it out keeps the default index, which selects the whole
    // package.
    command.add_option("--font", options->font, "export only the block of this font index")
        ->check(CLI::Range(1, 128));
    command.add_option("--name", options->name, "name of the C array")
        ->required()
        ->check(CLI::Validator(check_c_identifier, "C identifier"));
    command.add_option("-o,--output", options->output,
                       "header to write (default: standard output)");
    return [options] { return run_export_c(*options); };
}

} // namespace glyphpak::tool
