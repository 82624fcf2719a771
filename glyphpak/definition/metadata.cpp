#include "glyphpak/definition/metadata.h"

#include "glyphpak/log/message_format.h"
#include "glyphpak/text/scan.h"

#include <algorithm>
#include <charconv>

namespace glyphpak {
namespace {

constexpr std::string_view source_key = "Source:";
constexpr std::string_view encoding_key = "Encoding:";
constexpr std::string_view ascent_key = "Ascent:";
constexpr std::string_view code_points_key = "Code points:";
constexpr std::uint32_t last_code_point = 0x10FFFF;

// The value after `key` in a "; KEY value" line, or nothing.
std::optional<std::string_view> value_of(std::string_view line, std::string_view key) {
    if (line.empty() || line.front() != ';') {
        return std::nullopt;
    }
    line = trim_white_space(line.substr(1));
    if (line.substr(0, key.size()) != key) {
        return std::nullopt;
    }
    return trim_white_space(line.substr(key.size()));
}

std::optional<std::uint32_t> whole_number(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// "U+" and 4 to 6 hex digits, at most U+10FFFF.
std::optional<std::uint32_t> code_point_item(std::string_view text) {
    if (text.size() < 6 || text.size() > 8 || text.substr(0, 2) != "U+") {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const char* digits = text.data() + 2;
    const auto [end, error] = std::from_chars(digits, text.data() + text.size(), value, 16);
    if (error != std::errc{} || end != text.data() + text.size() || value > last_code_point) {
        return std::nullopt;
    }
    return value;
}

// The items of a code points line, or nothing when one is not an item or the line names more
// code points than a font has codes.
std::optional<std::vector<std::uint32_t>> code_point_list(std::string_view text) {
    std::vector<std::uint32_t> points;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
        const std::string_view item = text.substr(0, end);
        text = trim_white_space(text.substr(end));
        const std::size_t dash = item.find('-');
        const auto from = code_point_item(item.substr(0, dash));
        const auto to =
            dash == std::string_view::npos ? from : code_point_item(item.substr(dash + 1));
        if (!from || !to || *to < *from || *to - *from >= 256 - points.size()) {
            return std::nullopt;
        }
        for (std::uint32_t point = *from; point <= *to; ++point) {
            points.push_back(point);
        }
    }
    if (points.empty()) {
        return std::nullopt;
    }
    return points;
}

} // namespace

std::string code_points_text(const std::vector<std::uint32_t>& code_points) {
    std::string text;
    for (std::size_t i = 0; i < code_points.size();) {
        std::size_t end = i + 1;
        while (end < code_points.size() && code_points[end] == code_points[end - 1] + 1) {
            ++end;
        }
        text += format_message(i == 0 ? "U+%04X" : " U+%04X", code_points[i]);
        if (end - i > 1) {
            text += format_message("-U+%04X", code_points[end - 1]);
        }
        i = end;
    }
    return text;
}

std::vector<std::string> metadata_comments(const font_metadata& metadata) {
    std::vector<std::string> comments;
    if (!metadata.source.empty()) {
        comments.push_back(std::string(source_key) + " " + metadata.source);
    }
    if (!metadata.code_points.empty()) {
        comments.push_back(std::string(code_points_key) + " " +
                           code_points_text(metadata.code_points));
    } else if (!metadata.encoding.empty()) {
        comments.push_back(std::string(encoding_key) + " " + metadata.encoding);
    }
    if (metadata.ascent) {
        comments.push_back(format_message("%.*s %u", static_cast<int>(ascent_key.size()),
                                          ascent_key.data(), *metadata.ascent));
    }
    return comments;
}

font_metadata read_metadata(std::span<const std::string> header_lines) {
    font_metadata metadata;
    for (const std::string& line : header_lines) {
        if (const auto source = value_of(line, source_key)) {
            metadata.source = *source;
        } else if (const auto encoding = value_of(line, encoding_key)) {
            metadata.encoding = *encoding;
        } else if (const auto ascent = value_of(line, ascent_key)) {
            if (const auto value = whole_number(*ascent)) {
                metadata.ascent = *value;
            }
        } else if (const auto points = value_of(line, code_points_key)) {
            const auto list = code_point_list(*points);
            metadata.code_points = list.value_or(std::vector<std::uint32_t>{});
            metadata.bad_code_points = !list;
        }
    }
    return metadata;
}

} // namespace glyphpak
