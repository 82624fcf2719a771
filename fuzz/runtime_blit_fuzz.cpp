// The runtime decoder's framebuffer blits on hostile fonts, texts, positions and framebuffers:
// whatever the input, a blit changes exactly the bytes that the callback path, plotting pixel by
// pixel, changes, and nothing outside the framebuffer's bytes (each framebuffer is allocated to
// its exact size, so the sanitizers see any byte past it).
//
// An input is 12 bytes of parameters, then the text, then a bare font block:
//   0 layout (mod 4; 3 is no layout), 1 ink (mod 4; 3 is no ink), 2 width, 3 height (mod 200),
//   4 stride: the layout's least stride plus (value mod 4) - 1, 5-6 x and 7-8 y (int16, little
//   endian), 9 spacing (mod 16), 10 bit 0: UTF-8, bit 1: a code map, 11 the text's length.
#include "fuzz/fuzz_check.h"
#include "glyphpak_font.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t parameter_size = 12;

// A few code points mapped to low codes, sorted by code point.
// ASCII below 0x30 is its own code.
const std::uint16_t map_points[] = {0x41, 0xB0, 0x401, 0x2190};
const std::uint8_t map_codes[] = {0x41, 0x30, 0x21, 0x01};
const glyphpak_code_map code_map = {map_points, nullptr, map_codes, 4, 0, 0x30};

struct reference {
    glyphpak_framebuffer fb;
    unsigned width; // what the stride holds, as the blits narrow it
    int ink;
};

void plot_reference(void* context, int x, int y) {
    const reference& r = *static_cast<const reference*>(context);
    if (x < 0 || y < 0 || static_cast<unsigned>(x) >= r.width ||
        static_cast<unsigned>(y) >= r.fb.height) {
        return;
    }
    const unsigned ux = static_cast<unsigned>(x), uy = static_cast<unsigned>(y);
    std::uint8_t* byte;
    unsigned bit;
    if (r.fb.layout == GLYPHPAK_PAGES) {
        byte = r.fb.pixels + std::size_t{uy / 8} * r.fb.stride + ux;
        bit = uy % 8;
    } else {
        byte = r.fb.pixels + std::size_t{uy} * r.fb.stride + ux / 8;
        bit = r.fb.layout == GLYPHPAK_ROWS_LSB_FIRST ? ux % 8 : 7 - ux % 8;
    }
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    if (r.ink == GLYPHPAK_INK_SET) {
        *byte = static_cast<std::uint8_t>(*byte | mask);
    } else if (r.ink == GLYPHPAK_INK_CLEAR) {
        *byte = static_cast<std::uint8_t>(*byte & ~mask);
    } else if (r.ink == GLYPHPAK_INK_INVERT) {
        *byte = static_cast<std::uint8_t>(*byte ^ mask);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < parameter_size) {
        return 0;
    }
    const unsigned layout = data[0] % 4u, ink = data[1] % 4u;
    const unsigned width = data[2], height = data[3] % 200u;
    const int x = static_cast<std::int16_t>(data[5] | (data[6] << 8));
    const int y = static_cast<std::int16_t>(data[7] | (data[8] << 8));
    const unsigned spacing = data[9] % 16u;
    const bool utf8 = (data[10] & 1u) != 0;
    const glyphpak_code_map* map = (data[10] & 2u) != 0 ? &code_map : nullptr;
    const std::size_t length = std::min<std::size_t>(data[11], size - parameter_size);
    // The text and the block each in an allocation of their own exact size.
    const std::vector<char> text(data + parameter_size, data + parameter_size + length);
    const std::vector<std::uint8_t> block(data + parameter_size + length, data + size);

    glyphpak_font font;
    if (glyphpak_open_font(&font, block.data(), block.size()) != 0) {
        return 0;
    }

    const unsigned least_stride = layout == GLYPHPAK_PAGES ? width : (width + 7) / 8;
    const unsigned stride_change = data[4] % 4u;
    const unsigned stride =
        least_stride + stride_change >= 1 ? least_stride + stride_change - 1 : 0;
    const unsigned rows = layout == GLYPHPAK_PAGES ? (height + 7) / 8 : height;
    const std::size_t bytes = std::size_t{stride} * rows;
    // The blit's framebuffer exactly as large as its bytes; the reference's a copy.
    std::vector<std::uint8_t> blitted(bytes), expected(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        blitted[i] = expected[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }

    glyphpak_framebuffer fb{blitted.data(), width, height, stride,
                            static_cast<glyphpak_layout>(layout)};
    reference r{fb, width, static_cast<int>(ink)};
    r.fb.pixels = expected.data();
    const unsigned held = layout == GLYPHPAK_PAGES ? stride : 8 * stride;
    r.width = std::min(width, held);

    if (utf8) {
        glyphpak_blit_utf8(&font, text.data(), length, x, y, spacing, map, &fb,
                           static_cast<glyphpak_ink>(ink));
        if (layout != 3) {
            glyphpak_draw_utf8(&font, text.data(), length, x, y, spacing, map, plot_reference, &r);
        }
    } else {
        glyphpak_blit_text(&font, text.data(), length, x, y, spacing, &fb,
                           static_cast<glyphpak_ink>(ink));
        if (layout != 3) {
            glyphpak_draw_text(&font, text.data(), length, x, y, spacing, plot_reference, &r);
        }
    }
    FUZZ_CHECK(blitted == expected);
    return 0;
}
