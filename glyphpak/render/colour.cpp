/*
 * Turns six hexadecimal digits into a colour, or into nothing if the length or a digit is wrong.
 */
#include "glyphpak/render/colour.h"

namespace glyphpak {
namespace {

constexpr std::size_t colour_digits = 6;

int hex_digit_value(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    // No digit has a negative value, so the caller can test for this.
    return -1;
}

} // namespace

std::optional<rgb_colour> parse_colour(std::string_view text) {
    if (text.size() != colour_digits) {
        return std::nullopt;
    }
    std::uint8_t channels[3] = {};
    for (std::size_t i = 0; i < colour_digits; i += 2) {
        const int high = hex_digit_value(text[i]);
        const int low = hex_digit_value(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // Two digits make one channel: "1B" is 1 * 16 + 11 = 27.
        channels[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return rgb_colour{channels[0], channels[1], channels[2]};
}

} // namespace glyphpak
