/*
 * Serves the editor's system needs with getrandom, signal handlers and a spawned process. The
 * handlers only set a flag, which the caller has to poll through stop_requested(). Spawning
 * reports whether xdg-open could be started, not whether a page opened.
 */
#include "tools/edit/editor_platform.h"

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

namespace glyphpak::edit {

namespace {

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void record_stop(int) {
    // A handler may do very little; storing to a volatile sig_atomic_t is allowed.
    stop_signal = 1;
}

} // namespace

bool secure_random_bytes(unsigned char* out, std::size_t size) {
    while (size > 0) {
        // A call may be interrupted or deliver fewer bytes than asked, so the loop goes on with
        // the rest.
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
    // The argument array takes pointers to non-const char, hence the local copies.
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
    // Someone has to collect the child's exit status, or it stays a zombie while the editor runs;
    // the detached thread does so without delaying the caller.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

} // namespace glyphpak::edit
