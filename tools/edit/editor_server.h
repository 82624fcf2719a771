// glyphpak-tool edit: the local web server of the browser editor. It listens on 127.0.0.1 only,
// answers only requests that carry its access token and name it by its own address, and serves
// the page compiled into the program and the JSON API of editor_session.
#pragma once

#include <string>

namespace glyphpak::edit {

struct server_options {
    std::string list_path;
    int port = 0; // 0: a free port
    int font = 0; // the index of the font the page opens first; 0: the list's first entry
    bool open_browser = false;
    std::string looked_for; // where the list's names are looked for, for a font not found
};

// Runs until SIGINT or SIGTERM; returns the exit status.
int run_editor(const server_options& options);

} // namespace glyphpak::edit
