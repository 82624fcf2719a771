#include "glyphpak/platform/platform.h"

#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

// Standard output stays in the C runtime's text mode on purpose: the "\r\n" after each message
// arrives as "\r\r\n", and a line feed inside a message as "\r\n".

namespace glyphpak::platform {

local_time now_local() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return local_time{now.wYear, now.wMonth,  now.wDayOfWeek, now.wDay,
                      now.wHour, now.wMinute, now.wSecond,    now.wMilliseconds};
}

unsigned long process_id() {
    return GetCurrentProcessId();
}

unsigned long thread_id() {
    return GetCurrentThreadId();
}

// The C runtime's own table (msvcrt), as every Windows console program reports it.
const char* system_error_text(int error_number) {
    return std::strerror(error_number);
}

int open_append_file(const char* name) {
    // Binary: the records' "\r\n" must not become "\r\r\n", and an existing file's last byte is
    // kept even when it is a Ctrl-Z (a text-mode append would drop it).
    return _open(name, _O_RDWR | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                 _S_IREAD | _S_IWRITE);
}

void write_append_file(int handle, const char* data, std::size_t size) {
    // A failed log write is ignored; the message already reached standard output. Records are
    // at most a few kilobytes, so the size fits the runtime's unsigned count.
    [[maybe_unused]] const int written = _write(handle, data, static_cast<unsigned>(size));
}

void close_append_file(int handle) {
    _close(handle);
}

// "\" is the separator on Windows; list paths are opened as written.
std::string native_path(std::string_view list_path) {
    return std::string(list_path);
}

} // namespace glyphpak::platform
