// glyphpak-tool edit LIST: draws the fonts of a list in the browser, in a local pixel editor that
// reads and writes their definition files.
#include "tools/commands.h"
#include "tools/edit/editor_server.h"

#include <memory>

namespace glyphpak::tool {

command_run setup_edit(CLI::App& command) {
    auto options = std::make_shared<edit::server_options>();
    command.add_option("LIST", options->list_path, "The font list whose fonts are edited")
        ->required();
    command.add_option("--port", options->port, "The port on 127.0.0.1 (default: a free one)")
        ->check(CLI::Range(1, 65535));
    command
        .add_option("--font", options->font,
                    "The index of the font the page opens at start (default: the list's first)")
        ->check(CLI::Range(1, 128));
    command.add_flag("--open", options->open_browser, "Start the desktop's browser on the page");
    return [options] { return edit::run_editor(*options); };
}

} // namespace glyphpak::tool
