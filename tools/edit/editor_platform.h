// What the browser editor needs from the system, beside glyphpak/platform/: random
// bytes for its access token, a stop request from the terminal and the desktop's browser. A POSIX
// body (editor_platform_posix.cpp) and a Windows one (editor_platform_windows.cpp).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace glyphpak::edit {

// Fills `out` from the system's cryptographic random source. Returns false when it cannot.
bool secure_random_bytes(unsigned char* out, std::size_t size);

// Installs handlers for the interrupt and termination requests (Ctrl-C, SIGTERM; a background
// job inherits SIGINT ignored, so it is set either way). stop_requested() turns true after one.
void install_stop_handlers();
bool stop_requested();

// Starts the desktop's browser on `url` without a shell; does not wait for it.
bool open_browser(const std::string& url);

} // namespace glyphpak::edit
