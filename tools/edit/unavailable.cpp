// glyphpak-tool edit in a build without an HTTP server library (the Windows program): the
// subcommand is listed, and says that this build cannot run it.
#include "tools/commands.h"

#include <cstdio>

namespace glyphpak::tool {

command_run setup_edit(CLI::App& command) {
    command.description("not available in this build (built without cpp-httplib)");
    command.allow_extras();
    return [] {
        say("edit", "not available in this build: glyphpak-tool was built without cpp-httplib, "
                    "which Debian provides for Linux only");
        return exit_usage;
    };
}

std::optional<int> run_elsewhere(int, char**) {
    return std::nullopt;
}

} // namespace glyphpak::tool
