/*
 * Joins text and line end before writing, so each diagnostic reaches standard error in a single
 * call, from say() too.
 */
#include "tools/commands/tool_reporter.h"

#include <cstdio>

namespace glyphpak::tool {

void stderr_reporter::report(const report_message& message) {
    const std::string line = diagnostic_text(command_, message) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void say(std::string_view command, const failure& why) {
    stderr_reporter out(command);
    report(out, why);
}

} // namespace glyphpak::tool
