/*
 * Measures the message with one formatting pass and writes it with a second, so the string gets
 * its exact size.
 */
#include "glyphpak/log/message_format.h"

#include <cstdarg>
#include <cstdio>

namespace glyphpak {

std::string format_message(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}

} // namespace glyphpak
