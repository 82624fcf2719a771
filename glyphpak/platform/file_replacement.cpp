/*
 * Replaces a file with bytes already in memory by chaining create_replacement, a write and
 * commit_replacement, and reports the step that failed.
 */
#include "glyphpak/platform/file_replacement.h"

#include <cerrno>

namespace glyphpak::platform {

bool replace_file(const char* path, std::string_view bytes, int& error_number, replace_step& failed,
                  const replace_rules& rules) {
    replacement_file replacement;
    if (!create_replacement(path, replacement, error_number, rules)) {
        failed = replace_step::create;
        return false;
    }
    // Cleared so that a short write that sets no errno is reported as EIO, not as an older error.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), replacement.file) != bytes.size()) {
        error_number = errno != 0 ? errno : EIO;
        failed = replace_step::write;
        discard_replacement(replacement);
        return false;
    }
    return commit_replacement(replacement, error_number, failed);
}

} // namespace glyphpak::platform
