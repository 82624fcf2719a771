// glyphpak-tool edit in a build without cpp-httplib's header: the subcommand is listed, and says
// that this build cannot run it.
#include "glyphpak/log/failure.h"
#include "tools/commands.h"

namespace glyphpak::tool {

command_run setup_edit(CLI::App& command) {
    command.description("not available in this build (built without cpp-httplib)");
    command.allow_extras();
    return [] {
        say("edit", message(msg::edit_not_built));
        return exit_usage;
    };
}

} // namespace glyphpak::tool
