// glyphpak-tool edit in the tool itself: the editor is its own program, glyphpak-tool-edit,
// installed beside this one, so that the tool's other subcommands start without the web server's
// libraries. `edit` runs that program with the same arguments.
#include "glyphpak/platform/sibling.h"
#include "tools/commands.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace glyphpak::tool {

namespace {
constexpr const char* editor_program = "glyphpak-tool-edit";
}

// Only listed here: `edit` never reaches this program's option parser (see run_elsewhere).
command_run setup_edit(CLI::App& command) {
    command.allow_extras();
    return [] { return exit_usage; };
}

std::optional<int> run_elsewhere(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "edit") != 0) {
        return std::nullopt;
    }
    std::string path;
    const int error_number = platform::run_sibling_program(editor_program, argv, path);
    say("edit", "cannot run " + path + ": " + std::strerror(error_number));
    return exit_usage;
}

} // namespace glyphpak::tool
