// The text of one diagnostic as glyphpak-tool prints it (tools/commands/tool_reporter.h), without
// a line end:
//  - about a byte of a file: "PATH: offset N: TEXT", a warning "PATH: offset N: warning: TEXT";
//  - about a line of a file: "PATH:LINE: error: TEXT", "PATH:LINE: warning: TEXT" or
//    "PATH:LINE: note: TEXT";
//  - any other: "glyphpak-tool COMMAND: TEXT".
#pragma once

#include "glyphpak/log/reporter.h"

#include <string>
#include <string_view>

namespace glyphpak {

std::string diagnostic_text(std::string_view command, const report_message& message);

} // namespace glyphpak
