#include "glyphpak/platform/editor_platform.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace glyphpak::platform {

namespace {

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void record_stop(int) {
    stop_signal = 1;
}

// A name in the same folder, so that rename() replaces the file within one file system.
std::string temporary_name(const std::string& native_path) {
    unsigned char random[8];
    std::string name = native_path + ".edit-";
    if (!secure_random_bytes(random, sizeof random)) {
        return name + std::to_string(getpid());
    }
    static const char digits[] = "0123456789abcdef";
    for (const unsigned char byte : random) {
        name += digits[byte >> 4];
        name += digits[byte & 15];
    }
    return name;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

bool secure_random_bytes(unsigned char* out, std::size_t size) {
    while (size > 0) {
        // getrandom may deliver fewer bytes than asked: if 32 are wanted and 20 arrive, out moves
        // on by 20 and the next call asks for 12.
        const ssize_t got = getrandom(out, size, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        out += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

void install_stop_handlers() {
    struct sigaction action {};
    action.sa_handler = record_stop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stop_requested() {
    return stop_signal != 0;
}

bool open_browser(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The browser's chatter must not mix with the editor's own output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int result = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        return false;
    }
    // Waiting reaps the child, which would otherwise stay a zombie; the detached thread spares the
    // caller the wait.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

int replace_file(const std::string& native_path, std::string_view bytes) {
    // A definition reached through a symbolic link is replaced where it lies; the link stays.
    char resolved[PATH_MAX];
    const std::string target = realpath(native_path.c_str(), resolved) ? resolved : native_path;
    struct stat original {};
    const bool exists = stat(target.c_str(), &original) == 0;
    const std::string temporary = temporary_name(target);
    const mode_t mode = exists ? (original.st_mode & 07777) : 0666;
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        return errno;
    }
    if (exists) {
        // Keeps the owner and group where the system allows it (as root, or a group one is in);
        // otherwise the new file is the editor's own, as any new file would be.
        [[maybe_unused]] const int ignored = fchown(fd, original.st_uid, original.st_gid);
        fchmod(fd, original.st_mode & 07777); // the umask applied at open() is not the file's
    }
    int error = 0;
    if (!write_all(fd, bytes) || fsync(fd) != 0) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(temporary.c_str());
    }
    return error;
}

} // namespace glyphpak::platform
