/*
 * Turns font metadata into header comment texts and reads it back, both ways with the same four
 * keys. Reading goes line by line: value_of strips the mark and the key, and the value is then
 * taken as text, a number or a list of code point items. Writing joins consecutive code points
 * into ranges, so the text may differ from what was read though the list is the same. The leading
 * items have no codes until named_code_points is given the font's first code.
 */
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
constexpr std::uint32_t last_code = 255;
constexpr std::uint32_t last_code_point = 0x10FFFF;
constexpr std::size_t code_count = last_code + 1;

// The value after `key` in a "; KEY value" line, or nothing.
std::optional<std::string_view> value_of(std::string_view line, std::string_view key) {
    if (line.empty() || line.front() != ';') {
        return std::nullopt;
    }
    // The key must come first after the mark and any white space, in this exact case.
    line = trim_white_space(line.substr(1));
    if (line.substr(0, key.size()) != key) {
        return std::nullopt;
    }
    return trim_white_space(line.substr(key.size()));
}

std::optional<std::uint32_t> whole_number(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "10px" stops early and a value past 32 bits reports an error,
    // so both give nothing rather than a part.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// "U+" and 4 to 6 hex digits, at most U+10FFFF.
std::optional<std::uint32_t> code_point_item(std::string_view text) {
    // The length counts "U+" too. Six digits can still exceed the range, as in U+110000, hence the
    // later test of the value.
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

// "A-B" or "A", each end read by `read`; nothing when an end does not read or B is below A.
struct span_ends {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};
template <typename Read>
std::optional<span_ends> read_span(std::string_view text, Read read) {
    // Without a dash, substr takes the whole text and its value serves as both ends. "5-" fails,
    // since its empty second end does not read.
    const std::size_t dash = text.find('-');
    const auto first = read(text.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : read(text.substr(dash + 1));
    if (!first || !last || *last < *first) {
        return std::nullopt;
    }
    return span_ends{*first, *last};
}

std::optional<std::uint32_t> code_item(std::string_view text) {
    const auto code = whole_number(text);
    return code && *code <= last_code ? code : std::nullopt;
}

// A code page's name is no code and no code point.
bool is_page_name(std::string_view item) {
    // The item must not be empty, as front() is read. One that starts with a digit, such as "437",
    // is no page name and goes on to be read as code points.
    return item.find_first_of("+=") == std::string_view::npos &&
           (item.front() < '0' || item.front() > '9');
}

// Reads the items into `list`; false when one does not read, the codes do not ascend, or the
// line names more characters than a font has codes.
bool read_code_point_items(std::string_view text, code_point_list& list) {
    std::size_t named = 0;
    bool first_item = true;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
        const std::string_view item = text.substr(0, end);
        text = trim_white_space(text.substr(end));
        if (first_item && is_page_name(item)) {
            list.page = item;
            first_item = false;
            continue;
        }
        first_item = false;
        const std::size_t equals = item.find('=');
        // Without "=", equals is npos and equals + 1 wraps to 0, so the whole item is read as code
        // points.
        const auto points = read_span(item.substr(equals + 1), code_point_item);
        // The difference is one less than the item's count, so >= refuses a count above the codes
        // left. U+0000-U+00FF as the first item gives 255 against 256 and passes; one more code
        // point then gives 0 against 0 and fails. named stays at most 256, so the subtraction
        // cannot wrap.
        if (!points || points->last - points->first >= code_count - named) {
            return false;
        }
        const std::uint32_t count = points->last - points->first + 1;
        named += count;
        std::uint32_t code = 0;
        if (equals != std::string_view::npos) {
            const auto codes = read_span(item.substr(0, equals), code_item);
            // Both ranges must be equally long, as in 128-143=U+E000-U+E00F with 16 each, and
            // start above the last placed code, which also refuses duplicates. named_code_points
            // relies on this order when it takes the front as the lowest code.
            if (!codes || codes->last - codes->first + 1 != count ||
                (!list.placed.empty() && codes->first <= list.placed.back().code)) {
                return false;
            }
            code = codes->first;
        } else if (!list.placed.empty()) {
            // Past a placed item, the next codes follow it.
            code = list.placed.back().code + 1;
            // After 254=U+E000, the item U+E001-U+E002 would need codes 255 and 256, so the line
            // is refused.
            if (code + count - 1 > last_code) {
                return false;
            }
        } else {
            // Reached only before the first placed item. The codes depend on the font's first
            // code, so just the code points are kept.
            for (std::uint32_t point = points->first; point <= points->last; ++point) {
                list.from_first.push_back(point);
            }
            continue;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            list.placed.push_back({code + i, points->first + i});
        }
    }
    // A page name alone is not enough: the line must name at least one code point.
    return !list.from_first.empty() || !list.placed.empty();
}

void append_item(std::string& text, const std::string& item) {
    text += text.empty() ? "" : " ";
    text += item;
}

} // namespace

std::string code_points_text(const code_point_list& code_points) {
    std::string text = code_points.page;
    const std::vector<std::uint32_t>& points = code_points.from_first;
    for (std::size_t i = 0; i < points.size();) {
        std::size_t end = i + 1;
        while (end < points.size() && points[end] == points[end - 1] + 1) {
            ++end;
        }
        append_item(text, end - i > 1 ? format_message("U+%04X-U+%04X", points[i], points[end - 1])
                                      : format_message("U+%04X", points[i]));
        i = end;
    }
    const std::vector<code_point_override>& placed = code_points.placed;
    for (std::size_t i = 0; i < placed.size();) {
        std::size_t end = i + 1;
        // Both numbers must step by one: 128=U+E000 129=U+E005 stays two items although the codes
        // are consecutive.
        while (end < placed.size() && placed[end].code == placed[end - 1].code + 1 &&
               placed[end].code_point == placed[end - 1].code_point + 1) {
            ++end;
        }
        append_item(text, end - i > 1
                              ? format_message("%u-%u=U+%04X-U+%04X", placed[i].code,
                                               placed[end - 1].code, placed[i].code_point,
                                               placed[end - 1].code_point)
                              : format_message("%u=U+%04X", placed[i].code, placed[i].code_point));
        i = end;
    }
    return text;
}

std::optional<std::vector<code_point_override>> named_code_points(const code_point_list& list,
                                                                  std::uint32_t first_code) {
    const std::size_t leading = list.from_first.size();
    const std::size_t next_free = list.placed.empty() ? code_count : list.placed.front().code;
    // The leading codes must end before the first placed one, or before 256 when none is placed.
    // From first code 32 with 128 placed, 96 code points fill 32 to 127 and fit; 97 do not.
    if (leading > 0 && first_code + leading > next_free) {
        return std::nullopt;
    }
    std::vector<code_point_override> named;
    for (std::size_t i = 0; i < leading; ++i) {
        named.push_back({first_code + static_cast<std::uint32_t>(i), list.from_first[i]});
    }
    named.insert(named.end(), list.placed.begin(), list.placed.end());
    return named;
}

std::vector<std::string> metadata_comments(const font_metadata& metadata) {
    std::vector<std::string> comments;
    if (!metadata.source.empty()) {
        comments.push_back(std::string(source_key) + " " + metadata.source);
    }
    // The code points take the encoding's place, so at most three texts result.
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
            // Each line starts from an empty list, so a later line replaces an earlier one whole.
            // A list that failed partway is dropped and just the flag tells of it.
            code_point_list list;
            metadata.bad_code_points = !read_code_point_items(*points, list);
            metadata.code_points = metadata.bad_code_points ? code_point_list{} : std::move(list);
        }
    }
    return metadata;
}

} // namespace glyphpak
