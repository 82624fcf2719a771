/*
 * Carries a font's source, encoding and ascent through free header comment lines.
 * metadata_comments turns the fields that are set into texts such as "Ascent: 10", and
 * read_metadata recovers them from the lines of a definition. Both directions share the key
 * constants, so a changed key stops older definitions from being read back.
 */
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
    // The key must match exactly, case included, right after the ";" and any white space.
    if (line.substr(0, key.size()) != key) {
        return std::nullopt;
    }
    return trim_white_space(line.substr(key.size()));
}

// The whole text must be digits: "10" gives 10, while "10 px", "-1", an empty text and a value
// past 32 bits give nothing.
std::optional<std::uint32_t> whole_number(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::vector<std::string> metadata_comments(const font_metadata& metadata) {
    std::vector<std::string> comments;
    if (!metadata.source.empty()) {
        comments.push_back(std::string(source_key) + " " + metadata.source);
    }
    if (!metadata.encoding.empty()) {
        comments.push_back(std::string(encoding_key) + " " + metadata.encoding);
    }
    if (metadata.ascent) {
        // The key is a string_view, so its length goes along as the precision, which printf
        // formats take as an int.
        comments.push_back(format_message("%.*s %u", static_cast<int>(ascent_key.size()),
                                          ascent_key.data(), *metadata.ascent));
    }
    return comments;
}

font_metadata read_metadata(std::span<const std::string> header_lines) {
    font_metadata metadata;
    for (const std::string& line : header_lines) {
        if (const auto source = value_of(line, source_key)) {
            // A key with nothing after it still matches, so a later bare "Source:" line clears an
            // earlier source.
            metadata.source = *source;
        } else if (const auto encoding = value_of(line, encoding_key)) {
            metadata.encoding = *encoding;
        } else if (const auto ascent = value_of(line, ascent_key)) {
            // An ascent that is not a whole number is skipped and leaves an earlier one in place.
            if (const auto value = whole_number(*ascent)) {
                metadata.ascent = *value;
            }
        }
    }
    return metadata;
}

} // namespace glyphpak
