#include "tools/commands/package_input.h"

#include <cstring>

namespace glyphpak::tool {

std::string unreadable_file(const std::string& path, const file_bytes& file) {
    if (file.limit_passed != 0) {
        return "cannot read " + path + ": the file is larger than " +
               std::to_string(file.limit_passed) + " bytes, the largest it can be";
    }
    return "cannot read " + path + ": " + file.failed_call + ": " +
           std::strerror(file.error_number);
}

std::unique_ptr<package_input> load_package(const std::string& path, std::string_view command) {
    auto input = std::make_unique<package_input>();
    input->path = path;
    input->file = read_file_bytes(path, largest_package_size);
    if (!input->file.ok) {
        say(command, unreadable_file(path, input->file));
        return nullptr;
    }
    input->contents = read_package(input->file.bytes);
    return input;
}

report_message violation_message(const std::string& path, const violation& found) {
    report_message message{
        found.text, found.warning ? message_severity::warning : message_severity::error, path};
    message.offset = found.offset;
    return message;
}

std::string violation_line(const std::string& path, const violation& found) {
    return diagnostic_text("", violation_message(path, found));
}

void report_errors(const package_input& input, std::string_view command) {
    stderr_reporter out(command);
    for (const violation& found : input.contents.violations) {
        if (!found.warning) {
            out.report(violation_message(input.path, found));
        }
    }
}

} // namespace glyphpak::tool
