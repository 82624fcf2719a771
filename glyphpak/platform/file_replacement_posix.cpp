#include "glyphpak/platform/file_replacement.h"
#include "glyphpak/timing/phase_times.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphpak::platform {

namespace {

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
std::string replacement_target(const char* path, bool follow_link) {
    struct stat facts {};
    if (follow_link && lstat(path, &facts) == 0 && S_ISLNK(facts.st_mode)) {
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

// A rename is an entry in the folder, which reaches the disk only when the folder does. The file
// is in place by now, so a folder that cannot be synced (some file systems refuse) is not a
// failure of the replacement.
void sync_folder(const std::string& folder) {
    const std::string where = folder.empty() ? std::string(".") : folder;
    const int handle = open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        [[maybe_unused]] const int synced = fsync(handle);
        close(handle);
    }
}

// Renames the new file over the target or, when it must not overwrite, onto a name nothing has:
// in one step where the file system can, else by a link, which never replaces, and an unlink.
bool put_in_place(replacement_file& replacement) {
    const char* from = replacement.temporary.c_str();
    const char* to = replacement.target.c_str();
    if (replacement.overwrite) {
        return std::rename(from, to) == 0;
    }
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
#endif
    if (link(from, to) != 0) {
        return false;
    }
    unlink(from);
    replacement.temporary.clear();
    return true;
}

} // namespace

bool create_replacement(const char* path, replacement_file& replacement, int& error_number,
                        const replace_rules& rules) {
    replacement = replacement_file{};
    replacement.target = replacement_target(path, rules.follow_link);
    const std::string folder = folder_of(replacement.target);
    struct stat old {};
    const bool replaces = lstat(replacement.target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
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
    replacement.overwrite = rules.overwrite;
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
    // Everything is on the disk before the file gets a name; a failed close is a failed write.
    if (const phase_scope writing(run_phase::write); std::fflush(replacement.file) != 0) {
        return fail(replace_step::close);
    }
    if (const phase_scope syncing(run_phase::sync); fsync(fileno(replacement.file)) != 0) {
        return fail(replace_step::close);
    }
    const std::string folder = folder_of(replacement.target);
    if (replacement.temporary.empty() &&
        !link_unnamed(fileno(replacement.file), folder, replacement.temporary)) {
        return fail(replace_step::rename);
    }
    const int closed = std::fclose(replacement.file);
    replacement.file = nullptr;
    if (closed != 0) {
        return fail(replace_step::close);
    }
    if (const phase_scope renaming(run_phase::rename); !put_in_place(replacement)) {
        return fail(replace_step::rename);
    }
    {
        const phase_scope syncing(run_phase::sync);
        sync_folder(folder);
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

} // namespace glyphpak::platform
