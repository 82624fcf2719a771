// What the browser editor needs from the system, beside the compiler's platform functions: random
// bytes for its access token, a stop request from the terminal, the desktop's browser, and a file
// replaced in one step. A POSIX body (editor_posix.cpp) and a Windows one (editor_windows.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glyphpak::platform {

// Fills `out` from the system's cryptographic random source. Returns false when it cannot.
bool secure_random_bytes(unsigned char* out, std::size_t size);

// Installs handlers for the interrupt and termination requests (Ctrl-C, SIGTERM; a background
// job inherits SIGINT ignored, so it is set either way). stop_requested() turns true after one.
void install_stop_handlers();
bool stop_requested();

// Starts the desktop's browser on `url` without a shell; does not wait for it.
bool open_browser(const std::string& url);

// Writes `bytes` to a new file in the folder of `native_path` and renames it over that file, so
// that the file is either the old or the new text. Returns 0, or the error number of the step
// that failed (the original is then untouched).
int replace_file(const std::string& native_path, std::string_view bytes);

} // namespace glyphpak::platform
