#include "glyphpak/platform/platform.h"

#include <windows.h>

#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace glyphpak::platform {

local_time now_local() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return local_time{now.wYear,   now.wMonth,  now.wDayOfWeek, now.wDay,
                      now.wHour,   now.wMinute, now.wSecond,    now.wMilliseconds};
}

unsigned long process_id() { return GetCurrentProcessId(); }

unsigned long thread_id() { return GetCurrentThreadId(); }

// The C runtime's own table, as every Windows console program reports it.
const char* system_error_text(int error_number) { return std::strerror(error_number); }

int open_append_file(const char* name) {
    return _open(name, _O_RDWR | _O_APPEND | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
}

void write_append_file(int handle, const char* data, std::size_t size) {
    _write(handle, data, static_cast<unsigned>(size));
}

void close_append_file(int handle) { _close(handle); }

std::string native_path(std::string_view list_path) { return std::string(list_path); }

} // namespace glyphpak::platform
