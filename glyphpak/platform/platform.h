// The few things that differ between POSIX and Windows. Each is a plain function with one body
// per platform (platform_posix.cpp, platform_windows.cpp); nothing above this folder tests the
// platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glyphpak::platform {

struct local_time {
    unsigned year;
    unsigned month;   // 1 to 12
    unsigned weekday; // 0 (Sunday) to 6
    unsigned day;
    unsigned hour;
    unsigned minute;
    unsigned second;
    unsigned millisecond;
};

local_time now_local();
unsigned long process_id();
unsigned long thread_id();

// The platform's standard text for an error number ("No such file or directory", ...).
const char* system_error_text(int error_number);

// Append-only, unbuffered, binary log file: opened for reading and writing, created when
// missing, never truncated. Returns -1 when the file cannot be opened.
int open_append_file(const char* name);
void write_append_file(int handle, const char* data, std::size_t size);
void close_append_file(int handle);

// Paths in font lists use "\" between directories; this gives the path the platform opens.
std::string native_path(std::string_view list_path);

} // namespace glyphpak::platform
