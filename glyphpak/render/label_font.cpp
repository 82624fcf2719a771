/*
 * Sets short labels in a font compiled into the program, passing codes folded to capitals to the
 * general line functions.
 */
#include "glyphpak/render/label_font.h"

#include "glyphpak/render/label_font_block.h"
#include "glyphpak/render/text_layout.h"

namespace glyphpak {

font_view label_font() {
    return font_view{{label_font_block, sizeof label_font_block}};
}

std::vector<std::uint32_t> label_codes(const std::string& text) {
    std::vector<std::uint32_t> codes;
    codes.reserve(text.size());
    for (const char character : text) {
        // Through unsigned char, a byte above 127 stays within 128 to 255 where char is signed.
        const auto code = static_cast<unsigned char>(character);
        codes.push_back(code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code);
    }
    return codes;
}

std::uint32_t label_width(const std::string& text) {
    // The spacing must equal the one in draw_label, or measured and drawn widths differ.
    return line_width(label_font(), label_codes(text), default_spacing(label_font()) + 1);
}

void draw_label(bitmap& picture, const std::string& text, std::uint32_t x, std::uint32_t y) {
    draw_line(picture, label_font(), label_codes(text), default_spacing(label_font()) + 1, x, y);
}

} // namespace glyphpak
