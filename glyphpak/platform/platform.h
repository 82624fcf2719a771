// The few things that differ between POSIX and Windows. Each is a plain function with one body
// per platform (platform_posix.cpp, platform_windows.cpp); nothing above this folder tests the
// platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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

// Before anything is opened: a closed standard stream (descriptor 0, 1 or 2) gets the null device,
// so that no file opened later takes its number and receives the messages; a reader that closes
// standard output makes writes fail instead of ending the process.
void open_closed_standard_streams();
void ignore_broken_pipes();
// A file-size limit makes a write fail with EFBIG, which is reported like any failed write,
// instead of ending the process with SIGXFSZ before it can say anything.
void ignore_file_size_limit_signal();

// Opens a regular file for reading in binary. A FIFO or a device is never waited on (opening a
// FIFO would wait for a writer, reading a device may never end): it is refused with
// `not_regular` set. Otherwise null with the error number when the file cannot be opened.
std::FILE* open_regular_file(const std::string& native_path, bool& not_regular, int& error_number);

// Memory for a whole file's bytes, which the read then fills: not zeroed first. Where the system
// has them, large pages back a large buffer, so that reading the largest package takes a few page
// faults instead of one per 4 KB page (about 2,000, which cost more than the copy itself).
// nullptr when there is no memory; release_bytes() frees it.
std::uint8_t* allocate_bytes(std::size_t size);
void release_bytes(std::uint8_t* bytes);

// Cuts a regular file to its first `size` bytes; any other file (a device, a FIFO) is left as it
// is. False with the error number when the cut fails.
bool cut_file(std::FILE* file, std::uint64_t size, int& error_number);

// What a file is, whatever path names it: device and inode on POSIX, volume serial number and
// file index on Windows. Two paths with different spellings, links or case name one file when
// their identities are equal.
struct file_identity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool known = false;
};

inline bool same_file(const file_identity& a, const file_identity& b) {
    return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

enum class path_kind {
    missing, // nothing by that name (a dangling symbolic link counts as other)
    regular, // a regular file
    other    // a directory, a device, a FIFO, or a path that cannot be examined
};

struct path_facts {
    path_kind kind = path_kind::other;
    file_identity identity; // known for regular and most other files
};

// Follows symbolic links, as opening the path would.
path_facts look_up_path(const char* path);
file_identity identity_of_stream(std::FILE* file);

// True when the existing file at `path` can be opened for reading and writing; otherwise
// error_number tells why, as opening it for writing would.
bool can_update(const char* path, int& error_number);

// Writes UTF-8 text (the half blocks of glyphpak-tool render) to standard output when that is a
// Windows console, which would show the bytes in its own code page; returns false, having written
// nothing, when standard output is anything else (always on POSIX, where terminals take UTF-8),
// and the caller writes the bytes as they are.
bool write_console_text(std::string_view utf8);

// Paths in font lists use "\" between directories; this gives the path the platform opens, in
// UTF-8. A path that is not valid UTF-8 is, on Windows, in the ANSI code page (lists saved in
// cp1252 keep working) and is turned into UTF-8; on POSIX its bytes are the name.
std::string native_path(std::string_view list_path);

// Opens a file by its UTF-8 name, as std::fopen does. On Windows the name goes to the wide call
// in UTF-16, and a long one in its \\?\ form, so that any name the system holds opens.
std::FILE* open_file(const char* path, const char* mode);

// The program's arguments in UTF-8: on POSIX argv as it is; on Windows the command line as the
// system holds it, in UTF-16 (argv carries only what the ANSI code page has).
std::vector<std::string> utf8_arguments(int argc, char** argv);

} // namespace glyphpak::platform
