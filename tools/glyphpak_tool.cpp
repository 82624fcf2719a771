// glyphpak-tool: the companion of glyphpak, which reads, checks, draws and converts font
// packages and definition files. Each subcommand is one row of the table below.
#include "glyphpak/platform/platform.h"
#include "tools/commands.h"
#include "tools/tool_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphpak::tool {
namespace {

const std::vector<tool_command> commands = {
    // {"name", "one line of help", setup_name},
    {"info", "List the fonts of a package and the totals, as a table or as JSON", setup_info},
    {"check", "Check a package against every rule of the package and block formats", setup_check},
    {"show", "Draw the glyphs of one font of a package as rows of . and #", setup_show},
    {"extract", "Write a package's fonts back as definition files and a font list", setup_extract},
    {"export-c", "Write a package or one font block as a C header", setup_export_c},
    {"lint", "Compile every font of a list without writing a package; faults as path:line",
     setup_lint},
    {"import", "Write a range of codes of a BDF, PCF, FON or TrueType font as a definition file",
     setup_import},
    {"export-bdf", "Write one font of a package as a BDF font", setup_export_bdf},
    {"render", "Draw a text in one font: in the terminal, or as a PNG or PBM picture",
     setup_render},
    {"specimen", "Draw every code of a package's fonts on one sheet, as a PNG or PBM picture",
     setup_specimen},
    {"edit", "Draw the fonts of a list in the browser, in a local pixel editor", setup_edit},
    {"diff", "Show what changed between two packages, lists or definitions, glyph by glyph",
     setup_diff},
};

} // namespace

} // namespace glyphpak::tool

int main(int argc, char** argv) {
    using namespace glyphpak::tool;
    // An output past a file-size limit fails with its message, as any failed write does.
    glyphpak::platform::ignore_file_size_limit_signal();
    // Every option and path is UTF-8 from here on, on Windows too.
    std::vector<std::string> arguments = glyphpak::platform::utf8_arguments(argc, argv);
    std::vector<char*> utf8_argv;
    for (std::string& argument : arguments) {
        utf8_argv.push_back(argument.data());
    }
    utf8_argv.push_back(nullptr);
    argv = utf8_argv.data();
    argc = static_cast<int>(arguments.size());
    CLI::App app{"Reads, checks, draws and converts glyphpak font packages.", "glyphpak-tool"};
    app.set_version_flag("--version", "glyphpak-tool " GLYPHPAK_VERSION);
    app.require_subcommand(1, 1);
    // Options are the documented -x and --name forms everywhere. CLI11 on Windows would also take
    // "/name" for an option, and so a path such as /fonts/x.pak; subcommands inherit this.
    app.allow_windows_style_options(false);

    std::vector<std::pair<CLI::App*, command_run>> runs;
    for (const tool_command& command : commands) {
        CLI::App* subcommand = app.add_subcommand(command.name, command.help);
        runs.emplace_back(subcommand, command.setup(*subcommand));
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end here with 0; every other parse failure is a usage error.
        return app.exit(error) == 0 ? exit_ok : exit_usage;
    }
    for (auto& [subcommand, run] : runs) {
        if (subcommand->parsed()) {
            return run();
        }
    }
    return exit_usage;
}
