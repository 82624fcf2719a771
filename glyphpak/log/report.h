// The one way the program's parts hand a message to a reporter. `where` is the call that detected
// what the message says, so that the log record names that line, also through these helpers.
#pragma once

#include "glyphpak/log/reporter.h"

#include <source_location>
#include <string>
#include <string_view>

namespace glyphpak {

void report(reporter& out, message_severity severity, std::string_view text,
            const message_place& place = {},
            std::source_location where = std::source_location::current());

// A failed operation on a file: `format` is one of the "Error \"%s\" occurred executing ... for
// %s" messages, filled with the system's text for `error_number` and `path` as given.
void report_system_error(reporter& out, const char* format, int error_number,
                         const std::string& path, const message_place& place,
                         std::source_location where = std::source_location::current());

} // namespace glyphpak
