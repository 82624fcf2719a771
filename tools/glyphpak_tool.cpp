// glyphpak-tool: the companion of glyphpak, which reads, checks, draws and converts font
// packages and definition files. Each subcommand is one row of the table below.
#include "tools/commands.h"
#include "tools/tool_command.h"

#include <CLI/CLI.hpp>
#include <utility>
#include <vector>

namespace glyphpak::tool {
namespace {

const std::vector<tool_command> commands = {
    // {"name", "one line of help", setup_name},
    {"import", "Write a range of codes of a BDF, PCF, FON or TrueType font as a definition file",
     setup_import},
    {"export-bdf", "Write one font of a package as a BDF font", setup_export_bdf},
    {"render", "Draw a text in one font: in the terminal, or as a PNG or PBM picture",
     setup_render},
    {"specimen", "Draw every code of a package's fonts on one sheet, as a PNG or PBM picture",
     setup_specimen},
};

} // namespace
} // namespace glyphpak::tool

int main(int argc, char** argv) {
    using namespace glyphpak::tool;
    CLI::App app{"Reads, checks, draws and converts glyphpak font packages.", "glyphpak-tool"};
    app.set_version_flag("--version", "glyphpak-tool " GLYPHPAK_VERSION);
    app.require_subcommand(1, 1);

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
