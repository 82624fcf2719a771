// glyphpak-tool edit LIST: draws the fonts of a list in the browser, in a local pixel editor that
// reads and writes their definition files.
#include "tools/commands.h"
#include "tools/commands/list_folder.h"
#include "tools/edit/editor_server.h"

#include <memory>

namespace glyphpak::tool {

command_run setup_edit(CLI::App& command) {
    auto options = std::make_shared<edit::server_options>();
    auto folder = std::make_shared<std::string>();
    command.add_option("LIST", options->list_path, "The font list whose fonts are edited")
        ->required();
    command.add_option("--port", options->port, "The port on 127.0.0.1 (default: a free one)")
        ->check(CLI::Range(1, 65535));
    command
        .add_option("--font", options->font,
                    "The index of the font the page opens at start (default: the list's first)")
        ->check(CLI::Range(1, 128));
    command.add_flag("--open", options->open_browser, "Start the desktop's browser on the page");
    add_list_folder_option(command, *folder);
    return [options, folder] {
        if (!enter_list_folder("edit", *folder)) {
            return exit_usage;
        }
        options->looked_for = looked_for_sentence(!folder->empty());
        return edit::run_editor(*options);
    };
}

} // namespace glyphpak::tool
