// The colours of a PNG picture, written RRGGBB in hexadecimal on the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace glyphpak {

struct rgb_colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const rgb_colour&) const = default;
};

inline constexpr rgb_colour black{0x00, 0x00, 0x00};
inline constexpr rgb_colour white{0xFF, 0xFF, 0xFF};

// Six hexadecimal digits (either case), nothing else; empty when the text is not that.
std::optional<rgb_colour> parse_colour(std::string_view text);

} // namespace glyphpak
