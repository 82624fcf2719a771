// A failure as one value: the list's message (its id, and its text filled with the arguments) and
// the place it concerns, a file and a line or a byte of it. A library reports it through its
// caller's reporter and returns its own failure value (false, 0, nothing); the caller decides how
// the run goes on and how the text is shown: glyphpak's console and log, "glyphpak-tool COMMAND: ",
// a "PATH:LINE: error:" line or an editor's refusal.
#pragma once

#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "glyphpak/log/reporter.h"

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace glyphpak {

struct failure {
    std::optional<message_id> id; // none only for a format that is not one of the list's
    message_severity severity = message_severity::error;
    std::string text; // the message's format filled in
    std::string file; // the file it concerns, as opened; empty for none
    unsigned long line = 0;
    std::optional<std::uint64_t> offset; // the byte of `file` it concerns

    failure& at(std::string_view path, unsigned long line_number = 0);
    failure& at_line(unsigned long line_number);
    failure& at_byte(std::string_view path, std::uint64_t byte);
};

// `format` is one of the list's texts, msg::<id>, which gives the id and severity; the arguments
// fill it as printf would, checked by the compiler against it.
[[gnu::format(GLYPHPAK_PRINTF_FORMAT, 1, 2)]] failure message(const char* format, ...);

void report(reporter& out, const failure& found,
            std::source_location where = std::source_location::current());

} // namespace glyphpak
