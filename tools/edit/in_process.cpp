// The editor's program runs every subcommand itself, `edit` included.
#include "tools/commands.h"

namespace glyphpak::tool {

std::optional<int> run_elsewhere(int, char**) {
    return std::nullopt;
}

} // namespace glyphpak::tool
