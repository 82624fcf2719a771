#include "glyphpak/platform/platform.h"

#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace glyphpak::platform {

local_time now_local() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    localtime_r(&now.tv_sec, &parts);
    return local_time{
        static_cast<unsigned>(parts.tm_year + 1900), static_cast<unsigned>(parts.tm_mon + 1),
        static_cast<unsigned>(parts.tm_wday),        static_cast<unsigned>(parts.tm_mday),
        static_cast<unsigned>(parts.tm_hour),        static_cast<unsigned>(parts.tm_min),
        static_cast<unsigned>(parts.tm_sec),         static_cast<unsigned>(now.tv_nsec / 1000000)};
}

unsigned long process_id() {
    return static_cast<unsigned long>(getpid());
}

unsigned long thread_id() {
#ifdef SYS_gettid
    return static_cast<unsigned long>(syscall(SYS_gettid));
#else
    return static_cast<unsigned long>(getpid());
#endif
}

const char* system_error_text(int error_number) {
    return std::strerror(error_number);
}

int open_append_file(const char* name) {
    return open(name, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

void write_append_file(int handle, const char* data, std::size_t size) {
    // A failed log write is ignored; the message already reached standard output.
    [[maybe_unused]] ssize_t written = write(handle, data, size);
}

void close_append_file(int handle) {
    close(handle);
}

std::string native_path(std::string_view list_path) {
    std::string path(list_path);
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

} // namespace glyphpak::platform
