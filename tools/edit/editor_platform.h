// What the browser editor needs from the system, beside glyphpak/platform/: random
// bytes for its access token, a stop request from the terminal, the desktop's browser, and its
// definition files opened without waiting on what is not a file. A POSIX body
// (editor_platform_posix.cpp) and a Windows one (editor_platform_windows.cpp).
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

// Opens a regular file for reading in binary. A FIFO or a device is never waited on (opening a
// FIFO would wait for a writer, reading a device may never end): it is refused with
// `not_regular` set. Otherwise null with the error number when the file cannot be opened.
std::FILE* open_regular_file(const std::string& native_path, bool& not_regular, int& error_number);

} // namespace glyphpak::edit
