#include "glyphpak/definition/metadata.h"

#include "glyphpak/log/message_format.h"
#include "glyphpak/text/scan.h"

#include <charconv>

namespace glyphpak {
namespace {

constexpr std::string_view source_key = "Source:";
constexpr std::string_view encoding_key = "Encoding:";
constexpr std::string_view ascent_key = "Ascent:";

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

constexpr std::uint32_t largest_code = 255;
constexpr std::uint32_t largest_code_point = 0x10FFFF;
constexpr std::string_view list_separator = ", ";

std::optional<std::uint32_t> hex_code_point(std::string_view text) {
    if (text.size() < 3 || text.substr(0, 2) != "U+") {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + 2, end, value, 16);
    if (error != std::errc{} || stop != end || value > largest_code_point) {
        return std::nullopt;
    }
    return value;
}

// "A-B" or "A", with `read` turning one end into its value.
template <typename Read>
bool read_span(std::string_view text, Read read, std::uint32_t& first, std::uint32_t& last) {
    const std::size_t dash = text.find('-');
    const auto low = read(text.substr(0, dash));
    const auto high = dash == std::string_view::npos ? low : read(text.substr(dash + 1));
    if (!low || !high || *high < *low) {
        return false;
    }
    first = *low;
    last = *high;
    return true;
}

// One "CODES=CODE POINTS" entry, appended; false when it does not read as one.
bool read_override_run(std::string_view entry, std::vector<code_point_override>& out) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    std::uint32_t first_code = 0;
    std::uint32_t last_code = 0;
    std::uint32_t first_point = 0;
    std::uint32_t last_point = 0;
    if (!read_span(entry.substr(0, equals), whole_number, first_code, last_code) ||
        !read_span(entry.substr(equals + 1), hex_code_point, first_point, last_point) ||
        last_code > largest_code || last_code - first_code != last_point - first_point ||
        (!out.empty() && first_code <= out.back().code)) {
        return false;
    }
    for (std::uint32_t code = first_code; code <= last_code; ++code) {
        out.push_back({code, first_point + (code - first_code)});
    }
    return true;
}

// The code page's name, then its overrides; nothing when an override is malformed.
std::optional<std::pair<std::string, std::vector<code_point_override>>>
read_encoding(std::string_view value) {
    std::vector<code_point_override> overrides;
    std::size_t comma = value.find(',');
    const std::string_view name = trim_white_space(value.substr(0, comma));
    // Every piece after a comma is an entry, an empty one too.
    while (comma != std::string_view::npos) {
        const std::size_t next = value.find(',', comma + 1);
        const std::string_view entry = value.substr(
            comma + 1, next == std::string_view::npos ? std::string_view::npos : next - comma - 1);
        if (!read_override_run(trim_white_space(entry), overrides)) {
            return std::nullopt;
        }
        comma = next;
    }
    return std::make_pair(std::string(name), std::move(overrides));
}

} // namespace

std::string code_points_text(const std::vector<code_point_override>& code_points) {
    std::string out;
    for (std::size_t i = 0; i < code_points.size();) {
        std::size_t end = i;
        while (end + 1 < code_points.size() &&
               code_points[end + 1].code == code_points[end].code + 1 &&
               code_points[end + 1].code_point == code_points[end].code_point + 1) {
            ++end;
        }
        out += out.empty() ? "" : std::string(list_separator);
        if (end == i) {
            out += format_message("%u=U+%04X", code_points[i].code, code_points[i].code_point);
        } else {
            out += format_message("%u-%u=U+%04X-U+%04X", code_points[i].code, code_points[end].code,
                                  code_points[i].code_point, code_points[end].code_point);
        }
        i = end + 1;
    }
    return out;
}

std::vector<std::string> metadata_comments(const font_metadata& metadata) {
    std::vector<std::string> comments;
    if (!metadata.source.empty()) {
        comments.push_back(std::string(source_key) + " " + metadata.source);
    }
    if (!metadata.encoding.empty()) {
        std::string line = std::string(encoding_key) + " " + metadata.encoding;
        if (!metadata.code_points.empty()) {
            line += std::string(list_separator) + code_points_text(metadata.code_points);
        }
        comments.push_back(line);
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
            if (auto read = read_encoding(*encoding)) {
                metadata.encoding = std::move(read->first);
                metadata.code_points = std::move(read->second);
            }
        } else if (const auto ascent = value_of(line, ascent_key)) {
            if (const auto value = whole_number(*ascent)) {
                metadata.ascent = *value;
            }
        }
    }
    return metadata;
}

} // namespace glyphpak
