#include "glyphpak/log/report.h"

#include "glyphpak/log/message_format.h"
#include "glyphpak/platform/platform.h"

namespace glyphpak {

void report(reporter& out, message_severity severity, std::string_view text,
            const message_place& place, std::source_location where) {
    out.report({text, severity, place.file, place.line, where});
}

void report_system_error(reporter& out, const char* format, int error_number,
                         const std::string& path, const message_place& place,
                         std::source_location where) {
    // The formats are the message table's; each takes the error text and the path.
    const std::string text =
        format_message(format, platform::system_error_text(error_number), path.c_str());
    report(out, message_severity::error, text, place, where);
}

} // namespace glyphpak
