// Formats a message from the message table. The result grows to fit, so a path or line of any
// length is never cut or overrun here (the log record bounds itself).
#pragma once

#include <string>

namespace glyphpak {

// Checked against its arguments like printf.
[[gnu::format(printf, 1, 2)]] std::string format_message(const char* format, ...);

} // namespace glyphpak
