/*
 * Reads a package file whole, parses it and words its violations for standard error; only an
 * unreadable file yields null.
 */
#include "tools/package_input.h"

#include <cstdio>

namespace glyphpak::tool {

std::unique_ptr<package_input> load_package(const std::string& path, std::string_view command) {
    auto input = std::make_unique<package_input>();
    input->path = path;
    input->file = read_file_bytes(path);
    if (!input->file.ok) {
        say(command, "cannot read " + path + ": " + input->file.error);
        return nullptr;
    }
    // Violations found here still give a non-null result, so callers must look at them.
    input->contents = read_package(input->file.bytes);
    return input;
}

// A warning at offset 12 of "a" gives "a: offset 12: warning: " and its text.
std::string violation_line(const std::string& path, const violation& found) {
    return path + ": offset " + std::to_string(found.offset) +
           (found.warning ? ": warning: " : ": ") + found.text;
}

// Prints nothing when the package has only warnings.
void report_errors(const package_input& input) {
    for (const violation& found : input.contents.violations) {
        if (!found.warning) {
            std::fprintf(stderr, "%s\n", violation_line(input.path, found).c_str());
        }
    }
}

} // namespace glyphpak::tool
