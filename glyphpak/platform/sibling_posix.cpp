/*
 * Finds the running executable through /proc/self/exe, swaps the last path component for `name`
 * and executes the result, with no PATH search.
 */
#include "glyphpak/platform/sibling.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace glyphpak::platform {

int run_sibling_program(const char* name, char** argv, std::string& path) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
    // readlink truncates silently, so a completely filled buffer counts as failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof self) {
        path = name;
        return errno != 0 ? errno : ENAMETOOLONG;
    }
    path.assign(self, static_cast<std::size_t>(length));
    // Keeps the slash: "/a/b" becomes "/a/".
    path.erase(path.find_last_of('/') + 1);
    path += name;
    execv(path.c_str(), argv);
    return errno;
}

} // namespace glyphpak::platform
