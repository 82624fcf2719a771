// The runtime decoder on hostile packages: whatever the bytes, it reads only inside them (the
// sanitizers see the input's exact extent), and what it accepts holds together: every glyph's
// rows lie inside the package, its width is within the font's maximum, and drawing plots exactly
// the ink pixels that glyphpak_pixel reports.
//
// Each input is decoded as it is and once more with its header repaired (magic 1B 45 and the
// payload length set to size - 6), so that mutations reach the slot table and the blocks.
#include "fuzz/fuzz_check.h"
#include "glyphpak_font.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

struct plot_count {
    unsigned long pixels = 0;
};

void count_plot(void* context, int, int) {
    ++static_cast<plot_count*>(context)->pixels;
}

void decode_font(const std::uint8_t* data, std::size_t size, const glyphpak_font& font) {
    FUZZ_CHECK(font.height >= 1 && font.height <= 100 && font.first <= font.last);
    FUZZ_CHECK(font.max_width >= 1 && font.max_width <= 127);
    unsigned long ink = 0;
    char text[256];
    std::size_t length = 0;
    for (unsigned code = 0; code < 256; ++code) {
        text[length++] = static_cast<char>(code);
        glyphpak_glyph glyph;
        const int status = glyphpak_find_glyph(&font, code, &glyph);
        if (status != 0) {
            FUZZ_CHECK(status == GLYPHPAK_E_NO_GLYPH);
            continue;
        }
        FUZZ_CHECK(glyph.width >= 1 && glyph.width <= font.max_width);
        FUZZ_CHECK(glyph.bytes_per_row == (glyph.width + 7u) / 8u);
        FUZZ_CHECK(glyph.rows >= data &&
                   glyph.rows + std::size_t{glyph.height} * glyph.bytes_per_row <= data + size);
        for (unsigned y = 0; y < glyph.height; ++y) {
            for (unsigned x = 0; x < glyph.width; ++x) {
                ink += glyphpak_pixel(&glyph, x, y) ? 1u : 0u;
            }
        }
    }
    plot_count plotted;
    glyphpak_draw_text(&font, text, length, -3, -3, 1, count_plot, &plotted);
    FUZZ_CHECK(plotted.pixels == ink);
    FUZZ_CHECK(glyphpak_text_width(&font, text, length, 0) >= font.max_width);
}

void decode(const std::uint8_t* data, std::size_t size) {
    glyphpak_package package;
    const int opened = glyphpak_open(&package, data, size);
    FUZZ_CHECK(opened <= 0 && opened >= GLYPHPAK_E_NO_GLYPH);
    FUZZ_CHECK(glyphpak_error_text(opened) != nullptr);
    for (unsigned index = 0; index <= 129; ++index) {
        glyphpak_font font;
        const int status = glyphpak_find_font(&package, index, &font);
        if (index == 0 || index == 129) {
            FUZZ_CHECK(status == GLYPHPAK_E_BAD_INDEX);
        } else if (opened != 0) {
            FUZZ_CHECK(status == GLYPHPAK_E_NO_FONT);
        } else if (status == 0) {
            decode_font(data, size, font);
        } else {
            FUZZ_CHECK(status <= GLYPHPAK_E_NO_FONT && status > GLYPHPAK_E_NO_GLYPH);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decode(data, size);
    if (size >= 6) {
        // A copy of exactly the input's size, so a read past it still shows.
        std::unique_ptr<std::uint8_t[]> repaired(new std::uint8_t[size]);
        std::memcpy(repaired.get(), data, size);
        const std::size_t payload = size - 6;
        repaired[0] = 0x1B;
        repaired[1] = 0x45;
        for (std::size_t i = 0; i < 4; ++i) {
            repaired[2 + i] = static_cast<std::uint8_t>(payload >> (8 * i));
        }
        decode(repaired.get(), size);
    }
    return 0;
}
