#include "glyphpak/export/dependency_rule.h"

#include "glyphpak/log/failure.h"

#include <cstring>

namespace glyphpak {
namespace {

// Characters a rule cannot carry under any spelling: Make takes ";", "|" and "=" as the start of
// a recipe, order-only prerequisites and a variable, and Ninja ends a path at the others and at a
// tab, where a "\" before them is kept as part of the name.
constexpr char unquotable[] = "\"&'*;<=>?^`|";

bool is_control(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

failure what_stops(unsigned char byte) {
    if (byte == '\n' || byte == '\r') {
        return message(msg::rule_line_end, byte);
    }
    if (is_control(byte)) {
        return message(msg::rule_control_byte, byte);
    }
    return message(msg::rule_character, byte);
}

bool is_drive_colon(std::string_view path, std::size_t at) {
    const char letter = path[0];
    return at == 1 && ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'));
}

} // namespace

bool rule_path(std::string_view path, std::string& written, failure& refused) {
    written.clear();
    refused = {};
    std::size_t backslashes = 0; // the run of "\" just before the character at hand
    for (std::size_t at = 0; at < path.size(); ++at) {
        const char c = path[at];
        const auto byte = static_cast<unsigned char>(c);
        if (is_control(byte) || std::strchr(unquotable, c) != nullptr) {
            refused = what_stops(byte);
            return false;
        }
        const bool quoted = c == '#' || (c == ':' && !is_drive_colon(path, at)) || c == '$';
        if (backslashes > 0 && quoted) {
            refused = message(msg::rule_backslash_before, c);
            return false;
        }
        if (c == ' ') {
            // 2N+1 "\" and a space are N "\" and a space of the name.
            written.append(backslashes, '\\');
            written += '\\';
        } else if (c == '$') {
            written += '$';
        } else if (quoted) {
            written += '\\';
        }
        written += c;
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    if (backslashes > 0) {
        refused = message(msg::rule_backslash_at_end);
        return false;
    }
    return true;
}

bool dependency_rule(const std::string& target, const std::vector<std::string>& prerequisites,
                     std::string& rule, std::string& path, failure& refused) {
    std::string written;
    if (!rule_path(target, written, refused)) {
        path = target;
        return false;
    }
    rule = written + ":";
    for (const std::string& prerequisite : prerequisites) {
        if (!rule_path(prerequisite, written, refused)) {
            path = prerequisite;
            return false;
        }
        rule += " \\\n  " + written;
    }
    rule += "\n";
    return true;
}

} // namespace glyphpak
