/*
 * Wraps the built-in label font block in a view and turns text into its codes.
 */
#include "glyphpak/render/label_font.h"

#include "glyphpak/render/label_font_block.h"

namespace glyphpak {

font_view label_font() {
    return font_view{{label_font_block, sizeof label_font_block}};
}

std::vector<std::uint32_t> label_codes(const std::string& text) {
    std::vector<std::uint32_t> codes;
    codes.reserve(text.size());
    for (const char character : text) {
        // Where char is signed, a byte above 127 would otherwise become a huge code.
        const auto code = static_cast<unsigned char>(character);
        codes.push_back(code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code);
    }
    return codes;
}

} // namespace glyphpak
