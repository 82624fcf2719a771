#include "glyphpak/platform/file_replacement.h"
#include "glyphpak/platform/wide_path_windows.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace glyphpak::platform {

namespace {

// The C runtime's error number for the few system errors a replacement meets.
int error_number_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        return EIO;
    }
}

// The folder part of a path with its final separator (or drive colon), or "".
std::string folder_of(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

constexpr unsigned name_attempts = 100;

// Writes what the runtime and the system hold for the file through to the disk.
bool flush_to_disk(std::FILE* file) {
    if (std::fflush(file) != 0) {
        return false;
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle)) {
        errno = error_number_of(GetLastError());
        return false;
    }
    return true;
}

} // namespace

// The new file is named from the start: a file opened by the C runtime cannot be renamed.
// Read-only is the only permission bit, and a read-only package is refused before this. A
// symbolic link is replaced by the file either way: MoveFileEx replaces the link itself.
bool create_replacement(const char* path, replacement_file& replacement, int& error_number,
                        const replace_rules& rules) {
    replacement = replacement_file{};
    replacement.target = path;
    const std::string folder = folder_of(replacement.target);
    int handle = -1;
    for (unsigned attempt = 0; attempt < name_attempts && handle < 0; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "glyphpak-%lu-%lu-%u.tmp", GetCurrentProcessId(),
                      static_cast<unsigned long>(GetTickCount()), attempt);
        replacement.temporary = folder + name;
        handle =
            _wopen(wide_path(replacement.temporary.c_str()).c_str(),
                   _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (handle < 0 && errno != EEXIST) {
            break;
        }
    }
    // A folder that takes no new file: a regular file there is written in place, truncated.
    const DWORD attributes = GetFileAttributesW(wide_path(path).c_str());
    if (handle < 0 && rules.overwrite && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
        const int creation_error = errno;
        replacement.temporary.clear();
        handle = _wopen(wide_path(path).c_str(), _O_RDWR | _O_TRUNC | _O_BINARY | _O_NOINHERIT);
        replacement.in_place = handle >= 0;
        errno = creation_error;
    }
    if (handle < 0) {
        error_number = errno;
        replacement = replacement_file{};
        return false;
    }
    replacement.file = _fdopen(handle, "w+b");
    if (replacement.file == nullptr) {
        error_number = errno;
        _close(handle);
        discard_replacement(replacement);
        return false;
    }
    replacement.overwrite = rules.overwrite;
    error_number = 0;
    return true;
}

bool commit_replacement(replacement_file& replacement, int& error_number, replace_step& failed) {
    errno = 0;
    const bool flushed = flush_to_disk(replacement.file);
    const bool closed = std::fclose(replacement.file) == 0 && flushed;
    replacement.file = nullptr;
    if (!closed) {
        failed = replace_step::close;
        error_number = errno != 0 ? errno : EIO;
        discard_replacement(replacement);
        return false;
    }
    if (replacement.in_place) {
        error_number = 0;
        replacement = replacement_file{};
        return true;
    }
    // MOVEFILE_WRITE_THROUGH returns only when the move is on the disk, which is what syncing the
    // folder does on POSIX.
    const DWORD replace = replacement.overwrite ? MOVEFILE_REPLACE_EXISTING : 0;
    if (!MoveFileExW(wide_path(replacement.temporary.c_str()).c_str(),
                     wide_path(replacement.target.c_str()).c_str(),
                     replace | MOVEFILE_WRITE_THROUGH)) {
        failed = replace_step::rename;
        error_number = error_number_of(GetLastError());
        discard_replacement(replacement);
        return false;
    }
    error_number = 0;
    replacement = replacement_file{};
    return true;
}

void discard_replacement(replacement_file& replacement) {
    if (replacement.file != nullptr) {
        std::fclose(replacement.file);
    }
    if (!replacement.temporary.empty()) {
        _wunlink(wide_path(replacement.temporary.c_str()).c_str());
    }
    replacement = replacement_file{};
}

} // namespace glyphpak::platform
