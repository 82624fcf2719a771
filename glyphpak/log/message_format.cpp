/*
 * Formats printf-style text in two passes, one to measure and one to write, and finds a format's
 * catalogue entry by its address.
 */
#include "glyphpak/log/message_format.h"

#include "glyphpak/log/messages.h"

#include <cstdio>

namespace glyphpak {

std::string format_message_list(const char* format, std::va_list args) {
    std::va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    std::string text;
    // A negative size, a formatting error, yields an empty string just as empty output does.
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}

std::string format_message(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = format_message_list(format, args);
    va_end(args);
    return text;
}

const message_entry* entry_of_format(const char* format) {
    for (const message_entry& entry : message_catalogue) {
        // Compares pointers, not characters: an equal text stored elsewhere finds nothing.
        if (entry.text == format) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace glyphpak
