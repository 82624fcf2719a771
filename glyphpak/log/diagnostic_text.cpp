/*
 * Builds one diagnostic line by choosing its opening from the place the message carries: a byte
 * offset wins over a line number, and the command name is used only when there is neither.
 */
#include "glyphpak/log/diagnostic_text.h"

namespace glyphpak {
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
    // Tests that an offset is present, not its value, so byte 0 still gets this form. Only
    // warnings are labelled here.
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

} // namespace glyphpak
