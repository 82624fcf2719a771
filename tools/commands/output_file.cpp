/*
 * Writes a command's result to standard output, in place, or through a replacement file, and
 * reports what failed. write_output picks the way: an empty path means standard output, then the
 * inputs are checked, then a device or FIFO is written directly, and what remains goes to
 * replace_file. Each way turns its error number into a message through the reporter and returns
 * false.
 */
#include "tools/commands/output_file.h"

#include "glyphpak/platform/file_handle.h"
#include "glyphpak/platform/file_replacement.h"
#include "glyphpak/platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace glyphpak::tool {
namespace {

bool write_all(std::FILE* file, std::string_view data) {
    // fwrite may only fill the buffer, so the flush makes a full disk show here, while errno still
    // belongs to it. Empty data counts as written: 0 bytes asked, 0 returned.
    return std::fwrite(data.data(), 1, data.size(), file) == data.size() && std::fflush(file) == 0;
}

bool write_standard_output(std::string_view data, reporter& out) {
    if (!write_all(stdout, data)) {
        report(out, message(msg::cannot_write_standard_output, platform::system_error_text(errno)));
        return false;
    }
    return true;
}

// A device or a FIFO cannot be replaced; it takes the bytes as they come.
bool write_in_place(const std::string& path, std::string_view data, reporter& out) {
    const char* name = path.c_str();
    platform::file_handle file(platform::open_file(name, "wb"));
    if (!file) {
        report(out, message(msg::cannot_create, name, platform::system_error_text(errno)).at(path));
        return false;
    }
    bool written = write_all(file.get(), data);
    // Kept before fclose runs, since closing may change errno. When the write has already failed,
    // its error is the one reported, whatever the close returns.
    int error_number = errno;
    // The close may report what the buffered writes could not.
    if (std::fclose(file.release()) != 0 && written) {
        written = false;
        error_number = errno;
    }
    if (!written) {
        report(
            out,
            message(msg::cannot_write, name, platform::system_error_text(error_number)).at(path));
    }
    return written;
}

// Picks the sentence by the step that failed; write and close share one because both mean that the
// data did not reach the file.
failure replace_failure(const std::string& path, int error_number, platform::replace_step failed) {
    const char* name = path.c_str();
    const char* text = platform::system_error_text(error_number);
    switch (failed) {
    case platform::replace_step::create:
        return message(msg::cannot_create, name, text).at(path);
    case platform::replace_step::write:
    case platform::replace_step::close:
        return message(msg::cannot_write, name, text).at(path);
    case platform::replace_step::rename:
        break;
    }
    // Only the rename step gets here, so EEXIST means that something already holds the output
    // path. The same error from the create step keeps the cannot_create sentence.
    if (error_number == EEXIST) {
        return message(msg::output_exists, name).at(path);
    }
    return message(msg::cannot_put_in_place, name, text).at(path);
}

// The path made absolute, its links resolved as far as it exists, or empty when it cannot be.
std::filesystem::path resolved_path(const std::string& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::absolute(path, error);
    if (!error) {
        resolved = std::filesystem::weakly_canonical(resolved, error);
    }
    return error ? std::filesystem::path() : resolved;
}

} // namespace

std::optional<failure> output_is_input(const std::string& path, const output_rules& rules) {
    const platform::file_identity output = platform::look_up_path(path.c_str()).identity;
    for (const std::string& input : rules.inputs) {
        if (platform::same_file(output, platform::look_up_path(input.c_str()).identity)) {
            return message(msg::output_is_input, path.c_str(), input.c_str()).at(path);
        }
    }
    return std::nullopt;
}

bool same_output(const std::string& first, const std::string& second) {
    const platform::file_identity one = platform::look_up_path(first.c_str()).identity;
    const platform::file_identity two = platform::look_up_path(second.c_str()).identity;
    // Identities can be compared only when both files exist. Otherwise the resolved paths decide:
    // "out/../a.c" and "a.c" are the same output even before either is written.
    if (one.known && two.known) {
        return platform::same_file(one, two);
    }
    const std::filesystem::path one_path = resolved_path(first);
    // An empty path means that resolving failed. Without this test two failures would compare
    // equal and pass for one file.
    return !one_path.empty() && one_path == resolved_path(second);
}

bool write_output(const std::string& path, std::string_view data, reporter& out,
                  const output_rules& rules) {
    if (path.empty()) {
        return write_standard_output(data, out);
    }
    // This has to come before anything is opened, because opening with "wb" would empty an input
    // before its refusal.
    if (const std::optional<failure> refused = output_is_input(path, rules)) {
        report(out, *refused);
        return false;
    }
    // With follow_link false this branch is skipped, and even a device path goes to replace_file.
    if (rules.follow_link &&
        platform::look_up_path(path.c_str()).kind == platform::path_kind::other) {
        return write_in_place(path, data, out);
    }
    int error_number = 0;
    platform::replace_step failed = platform::replace_step::create;
    const platform::replace_rules replace{rules.follow_link, rules.replace_existing};
    if (!platform::replace_file(path.c_str(), data, error_number, failed, replace)) {
        report(out, replace_failure(path, error_number, failed));
        return false;
    }
    return true;
}

} // namespace glyphpak::tool
