// glyphpak-tool import in a build without FreeType (the Windows program): the subcommand is
// listed, and says that this build cannot run it.
#include "glyphpak/log/failure.h"
#include "tools/commands.h"

#include <cstdio>

namespace glyphpak::tool {

command_run setup_import(CLI::App& command) {
    command.description("not available in this build (built without FreeType)");
    command.allow_extras();
    return [] {
        say("import", message(msg::import_not_built));
        return exit_usage;
    };
}

} // namespace glyphpak::tool
