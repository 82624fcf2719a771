#include "glyphpak/platform/platform.h"
#include "glyphpak/platform/wide_path_windows.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

// msvcrt's split of the command line into wide arguments; MinGW's headers do not declare it.
struct runtime_startup_info {
    int new_mode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int wildcards,
                              runtime_startup_info* startup);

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
    const int handle =
        _wopen(wide_path(name).c_str(), _O_RDWR | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
               _S_IREAD | _S_IWRITE);
    if (handle < 0) {
        return -1;
    }
    // Only a regular file is a log.
    struct _stat64 facts {};
    if (_fstat64(handle, &facts) != 0 || (facts.st_mode & _S_IFMT) != _S_IFREG) {
        _close(handle);
        return -1;
    }
    return handle;
}

void write_append_file(int handle, const char* data, std::size_t size) {
    // A failed log write is ignored; the message already reached standard output. Records are
    // at most a few kilobytes, so the size fits the runtime's unsigned count.
    [[maybe_unused]] const int written = _write(handle, data, static_cast<unsigned>(size));
}

void close_append_file(int handle) {
    _close(handle);
}

// A closed standard handle is never reused for a file the program opens, and there is no signal
// for a closed pipe (the write fails, which is ignored like any failed message write).
void open_closed_standard_streams() {}
void ignore_broken_pipes() {}
// No such signal: a file that reaches a quota fails its write.
void ignore_file_size_limit_signal() {}

std::FILE* open_regular_file(const std::string& native_path, bool& not_regular, int& error_number) {
    not_regular = false;
    error_number = 0;
    // Opening a pipe or a device does not wait on Windows, reading one might: only a file on a
    // disk is read. A folder is refused by the open itself.
    std::FILE* file = open_file(native_path.c_str(), "rb");
    if (file == nullptr) {
        error_number = errno;
        return nullptr;
    }
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
        std::fclose(file);
        not_regular = true;
        return nullptr;
    }
    return file;
}

std::uint8_t* allocate_bytes(std::size_t size) {
    // Large pages need a privilege that programs do not have by default.
    return static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
}

void release_bytes(std::uint8_t* bytes) {
    std::free(bytes);
}

bool cut_file(std::FILE* file, std::uint64_t size, int& error_number) {
    const int handle = _fileno(file);
    struct _stat64 facts {};
    if (_fstat64(handle, &facts) != 0) {
        error_number = errno;
        return false;
    }
    if ((facts.st_mode & _S_IFMT) != _S_IFREG ||
        static_cast<std::uint64_t>(facts.st_size) <= size) {
        return true;
    }
    const errno_t failed = _chsize_s(handle, static_cast<__int64>(size));
    if (failed != 0) {
        error_number = failed;
        return false;
    }
    return true;
}

namespace {

file_identity identity_of_handle(HANDLE handle, bool& regular) {
    BY_HANDLE_FILE_INFORMATION facts{};
    regular = false;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &facts)) {
        return {};
    }
    regular = GetFileType(handle) == FILE_TYPE_DISK &&
              (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    const std::uint64_t index =
        (std::uint64_t{facts.nFileIndexHigh} << 32) | std::uint64_t{facts.nFileIndexLow};
    return file_identity{facts.dwVolumeSerialNumber, index, true};
}

} // namespace

path_facts look_up_path(const char* path) {
    const HANDLE handle = CreateFileW(wide_path(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return path_facts{missing ? path_kind::missing : path_kind::other, {}};
    }
    bool regular = false;
    const file_identity identity = identity_of_handle(handle, regular);
    CloseHandle(handle);
    return path_facts{regular ? path_kind::regular : path_kind::other, identity};
}

file_identity identity_of_stream(std::FILE* file) {
    if (file == nullptr) {
        return {};
    }
    bool regular = false;
    return identity_of_handle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))), regular);
}

bool can_update(const char* path, int& error_number) {
    const int handle = _wopen(wide_path(path).c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT);
    if (handle < 0) {
        error_number = errno;
        return false;
    }
    _close(handle);
    error_number = 0;
    return true;
}

bool write_console_text(std::string_view utf8) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (out == INVALID_HANDLE_VALUE || out == nullptr || !GetConsoleMode(out, &mode) ||
        utf8.size() > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    const int length = static_cast<int>(utf8.size());
    const int wide_length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), wide_length);
    std::fflush(stdout);
    DWORD written = 0;
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return true;
}

// "\" is the separator on Windows. A list's bytes that are valid UTF-8 are UTF-8; others are in
// the ANSI code page, as lists were saved before names were UTF-8 here.
std::string native_path(std::string_view list_path) {
    const std::string path(list_path);
    const std::wstring wide = wide_text(path);
    return wide.empty() ? path : utf8_text(wide);
}

std::FILE* open_file(const char* path, const char* mode) {
    return _wfopen(wide_path(path).c_str(), wide_text(mode).c_str());
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    // The C runtime's own split of the command line, in UTF-16: the same arguments as argv by
    // the same quoting rules (the shell's CommandLineToArgvW has others, and loads the window
    // system). The runtime keeps the array for the life of the process.
    int count = 0;
    wchar_t** wide = nullptr;
    wchar_t** environment = nullptr;
    runtime_startup_info startup{0};
    if (__wgetmainargs(&count, &wide, &environment, 0, &startup) != 0 || wide == nullptr ||
        count != argc) {
        return std::vector<std::string>(argv, argv + argc); // what the runtime made of it
    }
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        arguments.push_back(utf8_text(wide[i]));
    }
    return arguments;
}

} // namespace glyphpak::platform
