/*
 * Builds a failure from a catalogue format, lets chained calls add its place, and hands the result
 * to a reporter.
 */
#include "glyphpak/log/failure.h"

#include <cstdarg>

namespace glyphpak {

failure& failure::at(std::string_view path, unsigned long line_number) {
    file = path;
    line = line_number;
    return *this;
}

failure& failure::at_line(unsigned long line_number) {
    line = line_number;
    return *this;
}

failure& failure::at_byte(std::string_view path, std::uint64_t byte) {
    file = path;
    offset = byte;
    return *this;
}

failure message(const char* format, ...) {
    failure found;
    // A format outside the catalogue leaves id empty and severity at its default, error.
    if (const message_entry* entry = entry_of_format(format)) {
        found.id = entry->id;
        found.severity = entry->severity;
    }
    std::va_list args;
    va_start(args, format);
    found.text = format_message_list(format, args);
    va_end(args);
    return found;
}

// The reported message views the strings of found, so a reporter that keeps them must copy them.
void report(reporter& out, const failure& found, std::source_location where) {
    out.report({found.text, found.severity, found.file, found.line, where, found.offset, found.id});
}

} // namespace glyphpak
