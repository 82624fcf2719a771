// glyphpak-tool edit in a build without cpp-httplib's header: the subcommand is listed, and says
// that this build cannot run it.
#include "tools/commands.h"

#include <cstdio>

namespace glyphpak::tool {

command_run setup_edit(CLI::App& command) {
    command.description("not available in this build (built without cpp-httplib)");
    command.allow_extras();
    return [] {
        say("edit", "not available in this build: glyphpak-tool was built without cpp-httplib");
        return exit_usage;
    };
}

} // namespace glyphpak::tool
