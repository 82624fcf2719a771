// glyphpak-tool import FONTFILE --first A --last B [--size PX] [-o FILE]: a range of codes from
// any font FreeType reads, written as a font definition file that glyphpak compiles.
#include "glyphpak/definition/writer.h"
#include "glyphpak/import/font_import.h"
#include "tools/commands.h"
#include "tools/output_file.h"

#include <cstdio>
#include <memory>
#include <string>

namespace glyphpak::tool {
namespace {

// Hands the requested range to import_font and turns the font it fills in into definition text.
// Parsing fills the request directly, except for the pixel size, which the run copies in
// afterwards. Messages are printed whatever the outcome, but text is written only when the status
// is ok; other statuses are mapped to the tool's exit codes.
constexpr char command_name[] = "import";

struct import_options {
    import_request request;
    // Zero stands for an option not given; the parser accepts only 1 to 1000.
    std::uint32_t size = 0;
    std::string output;
};

// There is no default label, so a compiler can warn when a new status is left out. The two
// statuses that break share the final return, which also covers a value outside the enumeration.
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

int run_import(import_options& options) {
    // The parser checks each end of the range alone, so their order is tested here. Equal ends are
    // allowed: 65 and 65 import a single code.
    if (options.request.last < options.request.first) {
        say(command_name, "--last must not be below --first");
        return exit_usage;
    }
    // The request's own default size stays in place unless --size was given, which is why the
    // option is parsed into a separate field and why this function takes its options as non-const.
    if (options.size != 0) {
        options.request.size = options.size;
    }
    // The block is 64 KiB; it does not belong on the stack.
    const auto font = std::make_unique<imported_font>();
    const import_outcome outcome = import_font(options.request, *font);
    // Notes and errors are both printed before the status is looked at, so a failed import still
    // shows its notes.
    for (const std::string& note : outcome.notes) {
        say(command_name, note);
    }
    for (const std::string& error : outcome.errors) {
        say(command_name, error);
    }
    if (outcome.status != import_status::ok) {
        return exit_status(outcome.status);
    }
    std::string error;
    if (!write_output(options.output, definition_text(font->block.view(), font->source), error)) {
        say(command_name, error);
        return exit_usage;
    }
    return exit_ok;
}

} // namespace

command_run setup_import(CLI::App& command) {
    // The parser fills this record after setup has returned; the closure shares ownership so that
    // it is still there when the run starts.
    auto options = std::make_shared<import_options>();
    command.add_option("FONTFILE", options->request.path, "BDF, PCF, FON/FNT, TrueType, OpenType")
        ->required();
    command.add_option("--first", options->request.first, "first code of the range")
        ->required()
        ->check(CLI::Range(0, 255));
    command.add_option("--last", options->request.last, "last code of the range")
        ->required()
        ->check(CLI::Range(0, 255));
    command
        .add_option("--size", options->size,
                    "pixel size: the strike of a bitmap font, or the size to render an outline at")
        ->check(CLI::Range(1, 1000));
    command.add_option("-o,--output", options->output,
                       "definition file to write (default: standard output)");
    return [options] { return run_import(*options); };
}

} // namespace glyphpak::tool
