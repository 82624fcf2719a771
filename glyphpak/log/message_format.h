// Formats a message from the message table. The result grows to fit, so a path or line of any
// length is never cut or overrun here (the log record bounds itself).
#pragma once

#include <string>

namespace glyphpak {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string
format_message(const char* format, ...);

} // namespace glyphpak
