// The compact block decoder on hostile bytes, and against the plain block it was made from.
//
// The input, its first byte made the compact mark, is opened as a compact block: whatever the
// bytes, the decoder reads only inside them (the sanitizers see their exact extent), and what it
// accepts holds together: each glyph's cell fits the decode buffer, drawing plots exactly the
// ink pixels of the decoded cells, and each blit writes only inside a framebuffer allocated to
// its exact size. The input as it is, when the decoder takes it as a plain block, is written as
// a compact block by export-c's encoder, which the decoder must open and draw pixel for pixel as
// the plain block, and blit into the same framebuffer bytes.
#include "fuzz/fuzz_check.h"
#include "glyphpak/export/compact_block.h"
#include "glyphpak_font.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct plot_count {
    unsigned long pixels = 0;
};

void count_plot(void* context, int, int) {
    ++static_cast<plot_count*>(context)->pixels;
}

std::vector<char> all_codes() {
    std::vector<char> text;
    for (unsigned code = 0; code < 256; ++code) {
        text.push_back(static_cast<char>(code));
    }
    return text;
}

const glyphpak_layout layouts[] = {GLYPHPAK_ROWS_LSB_FIRST, GLYPHPAK_ROWS_MSB_FIRST,
                                   GLYPHPAK_PAGES};

// A framebuffer of 61 x 13 pixels in `layout`, its pixels exactly its size.
struct framebuffer {
    explicit framebuffer(glyphpak_layout layout)
        : stride(layout == GLYPHPAK_PAGES ? width : (width + 7) / 8),
          pixels(std::size_t{stride} * (layout == GLYPHPAK_PAGES ? 2 : height)), fb{pixels.data(),
                                                                                    width, height,
                                                                                    stride,
                                                                                    layout} {}
    static constexpr unsigned width = 61, height = 13;
    unsigned stride;
    std::vector<std::uint8_t> pixels;
    glyphpak_framebuffer fb;
};

// Set from inside (the rows' straight path for narrow ink boxes) and inverted across the
// top-left corner (the glyph kernels).
void blit_every_layout(const glyphpak_font& font, const std::vector<char>& text) {
    for (const glyphpak_layout layout : layouts) {
        framebuffer set(layout), inverted(layout);
        glyphpak_blit_text(&font, text.data(), text.size(), 2, 1, 1, &set.fb, GLYPHPAK_INK_SET);
        glyphpak_blit_text(&font, text.data(), text.size(), -5, -2, 1, &inverted.fb,
                           GLYPHPAK_INK_INVERT);
    }
}

// The font's first codes (up to 40) from both blocks, in each layout, set at a few places
// (inside, cut by each side): the same framebuffer bytes.
void check_same_blits(const glyphpak_font& plain, const glyphpak_font& compact) {
    static const int places[][2] = {{2, 1}, {-3, -2}, {40, 9}, {1, -4}};
    std::vector<char> text;
    for (unsigned code = plain.first; code <= plain.last && text.size() < 40; ++code) {
        text.push_back(static_cast<char>(code));
    }
    for (const glyphpak_layout layout : layouts) {
        for (const auto& place : places) {
            framebuffer a(layout), b(layout);
            glyphpak_blit_text(&plain, text.data(), text.size(), place[0], place[1], 1, &a.fb,
                               GLYPHPAK_INK_SET);
            glyphpak_blit_text(&compact, text.data(), text.size(), place[0], place[1], 1, &b.fb,
                               GLYPHPAK_INK_SET);
            FUZZ_CHECK(a.pixels == b.pixels);
        }
    }
}

void check_compact(const std::uint8_t* data, std::size_t size) {
    glyphpak_font font;
    const int opened = glyphpak_open_font(&font, data, size);
    FUZZ_CHECK(opened <= 0 && opened >= GLYPHPAK_E_LAST);
    if (opened != 0) {
        return;
    }
    FUZZ_CHECK(font.compact && font.height >= 1 && font.height <= 100 && font.first <= font.last);
    static std::uint8_t cell[GLYPHPAK_COMPACT_GLYPH_BYTES];
    unsigned long ink = 0;
    for (unsigned code = 0; code < 256; ++code) {
        glyphpak_glyph glyph;
        if (glyphpak_find_glyph(&font, code, &glyph) != 0) {
            continue;
        }
        FUZZ_CHECK(glyph.width >= 1 && glyph.width <= font.max_width);
        FUZZ_CHECK(std::size_t{glyph.height} * glyph.bytes_per_row <= sizeof cell);
        glyphpak_decode_glyph(&font, &glyph, cell);
        for (unsigned y = 0; y < glyph.height; ++y) {
            for (unsigned x = 0; x < glyph.width; ++x) {
                ink += glyphpak_pixel(&glyph, x, y) ? 1u : 0u;
            }
        }
    }
    const std::vector<char> text = all_codes();
    plot_count plotted;
    glyphpak_draw_text(&font, text.data(), text.size(), 0, 0, 1, count_plot, &plotted);
    FUZZ_CHECK(plotted.pixels == ink);
    blit_every_layout(font, text);
}

void check_against_plain(const std::uint8_t* data, std::size_t size) {
    glyphpak_font plain;
    if (size == 0 || data[0] == GLYPHPAK_COMPACT_MAGIC ||
        glyphpak_open_font(&plain, data, size) != 0) {
        return;
    }
    const auto encoded = glyphpak::compact_block(glyphpak::font_view{{data, size}});
    FUZZ_CHECK(encoded.has_value());
    const std::vector<std::uint8_t> block = *encoded;
    glyphpak_font compact;
    FUZZ_CHECK(glyphpak_open_font(&compact, block.data(), block.size()) == 0);
    static std::uint8_t cell[GLYPHPAK_COMPACT_GLYPH_BYTES];
    for (unsigned code = 0; code < 256; ++code) {
        glyphpak_glyph a, b;
        const int found = glyphpak_find_glyph(&plain, code, &a);
        FUZZ_CHECK(found == glyphpak_find_glyph(&compact, code, &b));
        if (found != 0) {
            continue;
        }
        FUZZ_CHECK(a.width == b.width && a.bytes_per_row == b.bytes_per_row);
        glyphpak_decode_glyph(&compact, &b, cell);
        for (unsigned y = 0; y < a.height; ++y) {
            for (unsigned x = 0; x < a.width; ++x) {
                FUZZ_CHECK(glyphpak_pixel(&a, x, y) == glyphpak_pixel(&b, x, y));
            }
        }
    }
    check_same_blits(plain, compact);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that a read past the end shows.
    std::vector<std::uint8_t> input(data, data + size);
    check_against_plain(input.data(), input.size());
    if (!input.empty()) {
        input[0] = GLYPHPAK_COMPACT_MAGIC;
        check_compact(input.data(), input.size());
    }
    return 0;
}
