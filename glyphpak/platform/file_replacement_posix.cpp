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

// A descriptor that closes itself.
class descriptor {
  public:
    explicit descriptor(int handle) : handle_(handle) {}
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    ~descriptor() {
        if (handle_ >= 0) {
            close(handle_);
        }
    }
    int get() const { return handle_; }
    // Closes it now, for the close's result: on some file systems the last write shows there.
    bool close_now() {
        const int handle = handle_;
        handle_ = -1;
        return close(handle) == 0;
    }

  private:
    int handle_;
};

// A symbolic link's own text, whatever its length.
bool read_link(const std::string& path, std::size_t size_hint, std::string& text) {
    std::string buffer(size_hint + 1, '\0');
    for (;;) {
        const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            return false;
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            text.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// As many links as the system follows in one path.
constexpr unsigned max_link_hops = 40;

// The path of the file a symbolic link names, so that the link itself stays; otherwise the path
// itself. Links are followed one at a time, a relative one from the folder of the link that holds
// it, rather than by realpath(), which fails when the whole resolved path is longer than PATH_MAX
// although each step is not. A path that still cannot be followed is refused with its error:
// taking the link's own path would replace the link and leave the file it names as it was.
bool replacement_target(const char* path, bool follow_link, std::string& target,
                        int& error_number) {
    target = path;
    for (unsigned hops = 0; follow_link && hops <= max_link_hops; ++hops) {
        struct stat facts {};
        if (lstat(target.c_str(), &facts) != 0) {
            // Nothing there (a new file, or a dangling link's file, made where the link points),
            // or a path too long to examine: creating the new file beside it says which.
            return true;
        }
        if (!S_ISLNK(facts.st_mode)) {
            return true;
        }
        std::string text;
        if (!read_link(target, static_cast<std::size_t>(facts.st_size), text)) {
            error_number = errno;
            return false;
        }
        target = !text.empty() && text[0] == '/' ? text : folder_of(target) + text;
    }
    if (follow_link) {
        error_number = ELOOP;
        return false;
    }
    return true;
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
        if (handle >= 0) {
            return handle;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    // The name is not ours: nothing may remove it later.
    name.clear();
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

// A regular file whose folder takes no new file (no write permission there, or no room for a new
// entry) is written in place, as the package always was: opened on its own path, truncated. A
// failure part way then leaves it partly written; that is the price of updating it at all.
int open_in_place(const std::string& target) {
    return open(target.c_str(), O_RDWR | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
}

// A target that cannot be renamed over because it is a mount point (a file bind-mounted into a
// container) gets the new file's bytes written into it instead, then synced.
bool copy_in_place(const std::string& from, const std::string& to) {
    descriptor source(open(from.c_str(), O_RDONLY | O_CLOEXEC));
    descriptor target(
        source.get() < 0 ? -1 : open(to.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
    if (target.get() < 0) {
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(source.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                write(target.get(), buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno != EINTR) {
                return false;
            }
            done += put < 0 ? 0 : put;
        }
    }
    return fsync(target.get()) == 0 && target.close_now();
}

} // namespace

bool create_replacement(const char* path, replacement_file& replacement, int& error_number,
                        const replace_rules& rules) {
    replacement = replacement_file{};
    if (!replacement_target(path, rules.follow_link, replacement.target, error_number)) {
        replacement = replacement_file{};
        return false;
    }
    const std::string folder = folder_of(replacement.target);
    struct stat old {};
    const bool replaces = lstat(replacement.target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = replaces ? static_cast<mode_t>(old.st_mode & 07777) : new_file_mode();

    int handle = open_unnamed(folder, mode);
    if (handle < 0 && unnamed_files_unsupported(errno)) {
        handle = open_named(folder, mode, replacement.temporary);
    }
    if (handle < 0 && replaces && rules.overwrite) {
        const int creation_error = errno;
        handle = open_in_place(replacement.target);
        replacement.in_place = handle >= 0;
        errno = creation_error;
    }
    if (handle < 0 ||
        (replaces && !replacement.in_place && !take_over_owner_and_bits(handle, old))) {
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
    if (replacement.in_place) {
        const bool closed = std::fclose(replacement.file) == 0;
        replacement.file = nullptr;
        if (!closed) {
            return fail(replace_step::close);
        }
        replacement = replacement_file{};
        error_number = 0;
        return true;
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
        if (errno != EBUSY || !replacement.overwrite) {
            return fail(replace_step::rename);
        }
        if (const phase_scope writing(run_phase::write);
            !copy_in_place(replacement.temporary, replacement.target)) {
            return fail(replace_step::close);
        }
        discard_replacement(replacement);
        error_number = 0;
        return true;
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
