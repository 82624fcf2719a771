#include "tools/commands/tool_reporter.h"

#include <cstdio>

namespace glyphpak::tool {
namespace {

const char* kind_word(message_severity severity) {
    switch (severity) {
    case message_severity::warning:
        return "warning";
    case message_severity::note:
        return "note";
    case message_severity::progress:
    case message_severity::error:
        break;
    }
    return "error";
}

} // namespace

std::string diagnostic_text(std::string_view command, const report_message& message) {
    std::string text;
    const bool warning = message.severity == message_severity::warning;
    if (message.offset) {
        text.append(message.file);
        text += ": offset " + std::to_string(*message.offset) + (warning ? ": warning: " : ": ");
    } else if (message.line != 0) {
        text.append(message.file);
        text += ':' + std::to_string(message.line) + ": " + kind_word(message.severity) + ": ";
    } else {
        text = "glyphpak-tool ";
        text.append(command);
        text += ": ";
    }
    text.append(message.text);
    return text;
}

void stderr_reporter::report(const report_message& message) {
    const std::string line = diagnostic_text(command_, message) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void say(std::string_view command, std::string_view message) {
    stderr_reporter(command).report({message, message_severity::error, {}});
}

} // namespace glyphpak::tool
