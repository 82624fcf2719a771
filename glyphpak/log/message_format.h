// Formats a message from the message table. The result grows to fit, so a path or line of any
// length is never cut or overrun here (the log record bounds itself).
#pragma once

#include <cstdarg>
#include <string>

namespace glyphpak {

// Checked against its arguments like printf. MinGW's "printf" check is that of Microsoft's C
// library, which has no %zu; the C++ runtime there formats as C99 does (__MINGW_PRINTF_FORMAT).
#ifdef __MINGW_PRINTF_FORMAT
#define GLYPHPAK_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define GLYPHPAK_PRINTF_FORMAT printf
#endif
[[gnu::format(GLYPHPAK_PRINTF_FORMAT, 1, 2)]] std::string format_message(const char* format, ...);
// The same for arguments already gathered; format_message and failure's message() share it.
std::string format_message_list(const char* format, std::va_list args);

} // namespace glyphpak
