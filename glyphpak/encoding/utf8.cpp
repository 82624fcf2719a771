/*
 * Decodes one UTF-8 character per call, with the caller holding the position between calls. The
 * end of the text also gives false, so a caller tells it from a malformed sequence by comparing
 * the position with the text's size.
 */
#include "glyphpak/encoding/utf8.h"

namespace glyphpak {
namespace {

constexpr std::uint32_t max_code_point = 0x10FFFF;

bool surrogate(std::uint32_t value) {
    return value >= 0xD800 && value <= 0xDFFF;
}

} // namespace

bool next_utf8(std::string_view text, std::size_t& at, std::uint32_t& value) {
    if (at >= text.size()) {
        return false;
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    // The smallest value that needs this length: C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
    std::uint32_t minimum = 0;
    std::uint32_t bits = 0;
    if (lead < 0x80) {
        length = 1;
        bits = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        bits = lead & 0x1Fu;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        bits = lead & 0x0Fu;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        bits = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return false;
    }
    // The check above leaves `at` below the size, so the subtraction cannot wrap.
    if (text.size() - at < length) {
        return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[at + k]);
        if ((byte & 0xC0) != 0x80) {
            return false;
        }
        // Six bits are added per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
        bits = bits << 6 | (byte & 0x3Fu);
    }
    if (bits < minimum || bits > max_code_point || surrogate(bits)) {
        return false;
    }
    value = bits;
    at += length;
    return true;
}

} // namespace glyphpak
