/*
 * Sends finished output to a named file or standard output and turns a failed system call into one
 * sentence for the caller.
 */
#include "tools/output_file.h"

#include "glyphpak/log/message_format.h"
#include "glyphpak/platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace glyphpak::tool {
namespace {

// Covers early exits only; write_output releases the file and closes it itself, because this
// deleter drops the result of fclose.
struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The flush brings out errors that buffering would hide; empty data passes, since 0 bytes written
// equals its size.
bool write_all(std::FILE* file, std::string_view data) {
    return std::fwrite(data.data(), 1, data.size(), file) == data.size() && std::fflush(file) == 0;
}

} // namespace

bool write_output(const std::string& path, std::string_view data, std::string& error) {
    const char* name = path.empty() ? "standard output" : path.c_str();
    if (path.empty()) {
        if (!write_all(stdout, data)) {
            error = format_message("cannot write %s: %s", name, platform::system_error_text(errno));
            return false;
        }
        return true;
    }
    std::unique_ptr<std::FILE, file_closer> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = format_message("cannot create %s: %s", name, platform::system_error_text(errno));
        return false;
    }
    bool written = write_all(file.get(), data);
    // Saved now because fclose may change errno, and the first failure is the one to report.
    int failure = errno;
    // The close may report what the buffered writes could not.
    if (std::fclose(file.release()) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (!written) {
        error = format_message("cannot write %s: %s", name, platform::system_error_text(failure));
    }
    return written;
}

} // namespace glyphpak::tool
