#include "glyphpak/platform/platform.h"
#include "glyphpak/timing/phase_times.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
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

// Asked once (per thread): every log record carries them, and each question is a system call.
// The program never forks.
unsigned long process_id() {
    static const unsigned long id = static_cast<unsigned long>(getpid());
    return id;
}

unsigned long thread_id() {
#ifdef SYS_gettid
    static thread_local const unsigned long id = static_cast<unsigned long>(syscall(SYS_gettid));
#else
    static thread_local const unsigned long id = static_cast<unsigned long>(getpid());
#endif
    return id;
}

const char* system_error_text(int error_number) {
    return std::strerror(error_number);
}

int open_append_file(const char* name) {
    // Without O_NONBLOCK, opening a FIFO could wait for a reader; and only a regular file is a
    // log: a FIFO would stall the run once its buffer fills, a device would swallow the records.
    const int handle = open(name, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (handle < 0) {
        return -1;
    }
    struct stat facts {};
    const int flags = fcntl(handle, F_GETFL);
    if (fstat(handle, &facts) != 0 || !S_ISREG(facts.st_mode) || flags < 0 ||
        fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(handle);
        return -1;
    }
    return handle;
}

void write_append_file(int handle, const char* data, std::size_t size) {
    // A failed log write is ignored; the message already reached standard output.
    [[maybe_unused]] ssize_t written = write(handle, data, size);
}

void close_append_file(int handle) {
    close(handle);
}

void open_closed_standard_streams() {
    for (int handle = 0; handle <= 2; ++handle) {
        if (fcntl(handle, F_GETFD) < 0 && errno == EBADF) {
            // The lowest free number is this one, the lower ones being open by now.
            const int null_device = open("/dev/null", O_RDWR);
            if (null_device >= 0 && null_device != handle) {
                close(null_device);
            }
        }
    }
}

void ignore_broken_pipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

namespace {

file_identity identity_of(const struct stat& facts) {
    return file_identity{static_cast<std::uint64_t>(facts.st_dev),
                         static_cast<std::uint64_t>(facts.st_ino), true};
}

// The folder part of a path, with its final "/", or "" for the working directory.
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The bits a file created with mode 0666 gets.
mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// A name in the folder that is unlikely to be taken; the callers retry when it is.
std::string temporary_name(const std::string& folder, unsigned attempt) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char name[64];
    std::snprintf(name, sizeof name, ".glyphpak-%lu-%lx-%u.tmp",
                  static_cast<unsigned long>(getpid()), static_cast<unsigned long>(now.tv_nsec),
                  attempt);
    return folder + name;
}

constexpr unsigned name_attempts = 100;

// The file a symbolic link names, so that the link itself stays; otherwise the path itself.
std::string replacement_target(const char* path) {
    struct stat facts {};
    if (lstat(path, &facts) == 0 && S_ISLNK(facts.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path, resolved) != nullptr) {
            return resolved;
        }
    }
    return path;
}

constexpr char own_descriptors[] = "/proc/self/fd";

std::string descriptor_path(int handle) {
    char path[64];
    std::snprintf(path, sizeof path, "%s/%d", own_descriptors, handle);
    return path;
}

// Linux creates the new file without a name: a run that is killed leaves nothing behind. It is
// named at the end through its /proc entry; where that entry does not lead to it (no /proc),
// the file is named from the start instead.
int open_unnamed(const std::string& folder, mode_t mode) {
#ifdef O_TMPFILE
    const std::string where = folder.empty() ? std::string(".") : folder;
    const int handle = open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (handle >= 0 && access(descriptor_path(handle).c_str(), F_OK) != 0) {
        close(handle);
        errno = EOPNOTSUPP;
        return -1;
    }
    return handle;
#else
    (void)folder;
    (void)mode;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

bool unnamed_files_unsupported(int error_number) {
    return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL;
}

int open_named(const std::string& folder, mode_t mode, std::string& name) {
    for (unsigned attempt = 0; attempt < name_attempts; ++attempt) {
        name = temporary_name(folder, attempt);
        const int handle = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (handle >= 0 || errno != EEXIST) {
            return handle;
        }
    }
    return -1;
}

// Gives the unnamed file a name in its folder.
bool link_unnamed(int handle, const std::string& folder, std::string& name) {
    const std::string self = descriptor_path(handle);
    for (unsigned attempt = 0; attempt < name_attempts; ++attempt) {
        name = temporary_name(folder, attempt);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    name.clear();
    return false;
}

// The creation mode passed through the umask: the old file's bits are set as they were. Its owner
// and group are kept where the system allows it (always for root, the group for its members);
// that is done first, since a change of owner clears the set-user-ID bits.
bool take_over_owner_and_bits(int handle, const struct stat& old) {
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
        [[maybe_unused]] const int kept = fchown(handle, old.st_uid, old.st_gid) == 0 ||
                                          fchown(handle, static_cast<uid_t>(-1), old.st_gid) == 0;
    }
    return fchmod(handle, static_cast<mode_t>(old.st_mode & 07777)) == 0;
}

} // namespace

path_facts look_up_path(const char* path) {
    struct stat facts {};
    if (stat(path, &facts) != 0) {
        struct stat link {};
        const bool missing = errno == ENOENT && lstat(path, &link) != 0;
        return path_facts{missing ? path_kind::missing : path_kind::other, {}};
    }
    return path_facts{S_ISREG(facts.st_mode) ? path_kind::regular : path_kind::other,
                      identity_of(facts)};
}

file_identity identity_of_stream(std::FILE* file) {
    struct stat facts {};
    if (file == nullptr || fstat(fileno(file), &facts) != 0) {
        return {};
    }
    return identity_of(facts);
}

bool can_update(const char* path, int& error_number) {
    const int handle = open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) {
        error_number = errno;
        return false;
    }
    close(handle);
    error_number = 0;
    return true;
}

bool create_replacement(const char* path, replacement_file& replacement, int& error_number) {
    replacement = replacement_file{};
    replacement.target = replacement_target(path);
    const std::string folder = folder_of(replacement.target);
    struct stat old {};
    const bool replaces = stat(replacement.target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = replaces ? static_cast<mode_t>(old.st_mode & 07777) : new_file_mode();

    int handle = open_unnamed(folder, mode);
    if (handle < 0 && unnamed_files_unsupported(errno)) {
        handle = open_named(folder, mode, replacement.temporary);
    }
    if (handle < 0 || (replaces && !take_over_owner_and_bits(handle, old))) {
        error_number = errno;
        if (handle >= 0) {
            close(handle);
            if (!replacement.temporary.empty()) {
                unlink(replacement.temporary.c_str());
            }
        }
        replacement = replacement_file{};
        return false;
    }
    replacement.file = fdopen(handle, "w+b");
    if (replacement.file == nullptr) {
        error_number = errno;
        close(handle);
        discard_replacement(replacement);
        return false;
    }
    error_number = 0;
    return true;
}

bool commit_replacement(replacement_file& replacement, int& error_number, replace_step& failed) {
    const auto fail = [&](replace_step step) {
        failed = step;
        error_number = errno != 0 ? errno : EIO;
        discard_replacement(replacement);
        return false;
    };
    errno = 0;
    // Everything is written before the file gets a name; a failed close is a failed write.
    if (const phase_scope writing(run_phase::write); std::fflush(replacement.file) != 0) {
        return fail(replace_step::close);
    }
    if (replacement.temporary.empty() &&
        !link_unnamed(fileno(replacement.file), folder_of(replacement.target),
                      replacement.temporary)) {
        return fail(replace_step::rename);
    }
    const int closed = std::fclose(replacement.file);
    replacement.file = nullptr;
    if (closed != 0) {
        return fail(replace_step::close);
    }
    if (const phase_scope renaming(run_phase::rename);
        std::rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0) {
        return fail(replace_step::rename);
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
        unlink(replacement.temporary.c_str());
    }
    replacement = replacement_file{};
}

bool write_console_text(std::string_view) {
    return false;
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
