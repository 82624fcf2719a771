/*
 * Turns the text of range and mapping options, and UTF-8 characters, into what an import should
 * draw. Parsing refuses reversed ranges and codes past 255, and the loops that follow rely on
 * that. The results gather in one of two forms: a selection holds codes found through the code
 * page, while a choice holds code points that get their codes later. Both forms accumulate, so
 * several options can be added one after another.
 */
#include "glyphpak/import/code_selection.h"

#include "glyphpak/encoding/utf8.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "glyphpak/log/report.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace glyphpak {
namespace {

constexpr std::uint32_t max_code = 255;
constexpr std::uint32_t max_code_point = 0x10FFFF;

// One end of a range, with its kind kept so that parse_range can refuse a code paired with a code
// point.
struct range_end {
    bool code_point = false;
    std::uint32_t value = 0;
};

bool all_of_digits(std::string_view text, int base) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [base](char c) {
        return (c >= '0' && c <= '9') ||
               (base == 16 && ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')));
    });
}

// The whole text must be digits: "12x" and an empty text give nothing. A value too large for 32
// bits is reported by from_chars as an error, and one that merely passes the maximum, such as 300
// against 255, is caught by the last test.
std::optional<std::uint32_t> number(std::string_view digits, int base, std::uint32_t maximum) {
    std::uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (!all_of_digits(digits, base) || error != std::errc{} ||
        end != digits.data() + digits.size() || value > maximum) {
        return std::nullopt;
    }
    return value;
}

std::optional<range_end> parse_end(std::string_view text) {
    // At least one digit must follow the prefix; a bare "U+" drops to the decimal reading, which
    // refuses it.
    if (text.size() > 2 && (text[0] == 'U' || text[0] == 'u') && text[1] == '+') {
        const auto value = number(text.substr(2), 16, max_code_point);
        if (value) {
            return range_end{true, *value};
        }
        return std::nullopt;
    }
    const auto value = number(text, 10, max_code);
    if (value) {
        return range_end{false, *value};
    }
    return std::nullopt;
}

} // namespace

// Splits at the first dash, so "10-20-30" leaves "20-30" as the last end, which is no number.
// Without a dash both ends come from the same text and "65" means 65 to 65.
std::optional<range_text> parse_range(std::string_view text, failure& error) {
    const std::size_t dash = text.find('-');
    const std::string_view first_text = text.substr(0, dash);
    const std::string_view last_text =
        dash == std::string_view::npos ? first_text : text.substr(dash + 1);
    const auto first = parse_end(first_text);
    const auto last = parse_end(last_text);
    // The messages take a C string, and a string_view need not end in a null character.
    const std::string shown(text);
    if (!first || !last) {
        error = message(msg::import_bad_range, shown.c_str());
        return std::nullopt;
    }
    if (first->code_point != last->code_point) {
        error = message(msg::import_mixed_range, shown.c_str());
        return std::nullopt;
    }
    if (last->value < first->value) {
        error = message(msg::import_reversed_range, shown.c_str());
        return std::nullopt;
    }
    return range_text{first->code_point, first->value, last->value};
}

// "U+2500-U+2502:128" gives three characters for codes 128 to 130. A missing colon leaves source
// and code unset and ends in the same error as a malformed part.
std::optional<code_mapping> parse_mapping(std::string_view text, failure& error) {
    const std::string shown(text);
    const std::size_t colon = text.rfind(':');
    std::optional<range_text> source;
    std::optional<std::uint32_t> code;
    if (colon != std::string_view::npos) {
        const std::string_view from = text.substr(0, colon);
        const std::size_t dash = from.find('-');
        // Differs from parse_end in letting decimal values go past 255, since they are the font's
        // own codes here. The kind of each end is not kept, so U+0041-70 is read as 65 to 70.
        const auto end_of = [](std::string_view end) -> std::optional<std::uint32_t> {
            if (end.size() > 2 && (end[0] == 'U' || end[0] == 'u') && end[1] == '+') {
                return number(end.substr(2), 16, max_code_point);
            }
            return number(end, 10, max_code_point);
        };
        const auto first = end_of(from.substr(0, dash));
        const auto last = dash == std::string_view::npos ? first : end_of(from.substr(dash + 1));
        if (first && last && *first <= *last) {
            source = range_text{true, *first, *last};
        }
        code = number(text.substr(colon + 1), 10, max_code);
    }
    if (!source || !code) {
        error = message(msg::import_bad_mapping, shown.c_str());
        return std::nullopt;
    }
    const std::uint32_t count = source->last - source->first + 1;
    // The code is at most 255, so the subtraction cannot wrap. Code 250 leaves room for 6
    // characters, up to 255; a seventh is refused.
    if (count > max_code + 1 - *code) {
        error = message(msg::import_mapping_past_255, shown.c_str(), count, *code);
        return std::nullopt;
    }
    return code_mapping{source->first, source->last, *code};
}

// The text serves only the error message. When a code is already taken, the codes placed before it
// stay in the selection and the list is left unsorted.
bool select_mapping(const code_mapping& mapping, std::string_view text, code_selection& selection,
                    failure& error) {
    for (std::uint32_t character = mapping.first; character <= mapping.last; ++character) {
        const std::uint32_t code = mapping.code + (character - mapping.first);
        // A linear search, because entries appended by this loop are not in order until the sort
        // at the end.
        const auto taken =
            std::find_if(selection.mapped.begin(), selection.mapped.end(),
                         [code](const code_point_override& mapped) { return mapped.code == code; });
        if (taken != selection.mapped.end()) {
            error = message(msg::import_mapped_twice, std::string(text).c_str(), code);
            return false;
        }
        selection.mapped.push_back({code, character});
        selection.codes.set(code);
        selection.named.set(code);
    }
    std::sort(
        selection.mapped.begin(), selection.mapped.end(),
        [](const code_point_override& a, const code_point_override& b) { return a.code < b.code; });
    return true;
}

// Appends to the vector without clearing it, so on failure it still holds the characters decoded
// before the bad sequence. The offset is written only on failure.
bool decode_utf8(std::string_view text, std::vector<std::uint32_t>& code_points,
                 std::size_t& bad_offset) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::uint32_t value = 0;
        if (!next_utf8(text, at, value)) {
            bad_offset = at;
            return false;
        }
        code_points.push_back(value);
    }
    return true;
}

void select_range(const range_text& range, const code_page& page, code_selection& selection) {
    if (!range.code_points) {
        for (std::uint32_t code = range.first; code <= range.last; ++code) {
            selection.codes.set(code);
        }
        return;
    }
    // Goes through the 256 codes rather than the range, which may span over a million code points.
    // If the page gives two codes the same character, both are selected.
    for (std::uint32_t code = 0; code <= max_code; ++code) {
        const std::uint32_t code_point = page.code_point(code);
        // The marker for an undefined code is ruled out first, so that it can never count as a
        // character inside the range.
        if (code_point != no_code_point && code_point >= range.first && code_point <= range.last) {
            selection.codes.set(code);
        }
    }
}

void select_characters(const std::vector<std::uint32_t>& code_points, const code_page& page,
                       code_selection& selection, reporter& out) {
    // Lives for one call only: a character repeated in this list is reported once, but a later
    // call would report it again.
    std::set<std::uint32_t> said;
    for (const std::uint32_t code_point : code_points) {
        const auto code = page.code(code_point);
        if (code) {
            selection.codes.set(*code);
            selection.named.set(*code);
        } else if (said.insert(code_point).second) {
            report(out, message_severity::warning,
                   format_message(msg::import_not_in_code_page, code_point, page.name));
        }
    }
}

// Both ends of a span count as inside. Spans may overlap or repeat, as one match settles the
// answer.
bool code_point_choice::holds(std::uint32_t code_point) const {
    for (const span& chosen : spans) {
        if (code_point >= chosen.first && code_point <= chosen.last) {
            return true;
        }
    }
    return false;
}

void choose_range(const range_text& range, const code_page& page, code_point_choice& choice) {
    if (range.code_points) {
        choice.spans.push_back({range.first, range.last});
        return;
    }
    // Each code becomes a span of its own, because neighbouring codes need not have neighbouring
    // code points. Codes the page leaves undefined add nothing.
    for (std::uint32_t code = range.first; code <= range.last; ++code) {
        const std::uint32_t code_point = page.code_point(code);
        if (code_point != no_code_point) {
            choice.spans.push_back({code_point, code_point});
        }
    }
}

void choose_characters(const std::vector<std::uint32_t>& code_points, code_point_choice& choice) {
    for (const std::uint32_t code_point : code_points) {
        // The span makes holds() accept the character; the named list separately lets the importer
        // report it when the font lacks it.
        choice.spans.push_back({code_point, code_point});
        choice.named.push_back(code_point);
    }
}

} // namespace glyphpak
