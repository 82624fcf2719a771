/*
 * Each scan function runs a fresh scanner over the caller's text and chains its field readers with
 * short-circuit logic, so the first field that fails ends the scan. The scanner holds only a view
 * and a position; the words it returns point into the caller's text and live no longer than that
 * text.
 */
#include "glyphpak/text/scan.h"

#include <cstddef>

namespace glyphpak {

namespace {

// Reads and advances over the input one field at a time, like a formatted scan.
class scanner {
  public:
    explicit scanner(std::string_view text) : text_(text) {}

    void skip_white_space() {
        while (pos_ < text_.size() && is_white_space(text_[pos_])) {
            ++pos_;
        }
    }

    bool literal(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Works on a local position and commits it only once a digit was seen, so a lone sign leaves
    // `value` untouched and the scanner at the sign. Accumulation wraps: 4294967297 becomes 1.
    bool number(std::uint32_t& value) {
        skip_white_space();
        std::size_t at = pos_;
        bool negative = false;
        if (at < text_.size() && (text_[at] == '+' || text_[at] == '-')) {
            negative = text_[at] == '-';
            ++at;
        }
        const std::size_t digits = at;
        std::uint32_t accumulated = 0;
        while (at < text_.size() && text_[at] >= '0' && text_[at] <= '9') {
            accumulated = accumulated * 10u + static_cast<std::uint32_t>(text_[at] - '0');
            ++at;
        }
        if (at == digits) {
            return false;
        }
        value = negative ? 0u - accumulated : accumulated;
        pos_ = at;
        return true;
    }

    // On failure `value` is still set, to an empty view.
    bool word(std::string_view& value) {
        skip_white_space();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !is_white_space(text_[pos_])) {
            ++pos_;
        }
        value = text_.substr(start, pos_ - start);
        return pos_ > start;
    }

    std::size_t position() const { return pos_; }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

// The number is stored before the word is tried: "12" returns false with `number` already 12. No
// white space is needed between the two, so "12ab" gives 12 and "ab".
bool scan_number_and_word(std::string_view text, std::uint32_t& number, std::string_view& word) {
    scanner in(text);
    std::uint32_t value = 0;
    if (!in.number(value)) {
        return false;
    }
    number = value;
    return in.word(word);
}

bool scan_colon_number(std::string_view text, std::uint32_t& number) {
    scanner in(text);
    return in.literal(':') && in.number(number);
}

// `end` counts from the start of `text`, colon included: for ": 12 x" it is 4. Both outputs stay
// unchanged on failure.
bool scan_colon_number(std::string_view text, std::uint32_t& number, std::size_t& end) {
    scanner in(text);
    if (!in.literal(':') || !in.number(number)) {
        return false;
    }
    end = in.position();
    return true;
}

bool scan_colon_word(std::string_view text, std::string_view& word) {
    scanner in(text);
    return in.literal(':') && in.word(word);
}

// Text that is all white space is emptied by the first loop, and the second then does nothing.
std::string_view trim_white_space(std::string_view text) {
    while (!text.empty() && is_white_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_white_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool scan_number(std::string_view text, std::uint32_t& number) {
    scanner in(text);
    return in.number(number);
}

} // namespace glyphpak
