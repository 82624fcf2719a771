// The renderers on any font block the package reader accepts and any text: the text's picture is
// the size measured, each glyph of its first line lies where the advances put it, no bit is set
// beyond a picture's width, and the terminal, PBM and specimen forms have the sizes their rules
// give. The sanitizers catch any read outside the block.
//
// Input: one byte of options (bits 0-1 the spacing, 2-3 the line gap, 4 UTF-8, 5-6 the scale less
// one), two bytes of text length (little-endian), the text, then the block.
#include "fuzz/fuzz_check.h"
#include "glyphpak/package/package_reader.h"
#include "glyphpak/render/font_sheet.h"
#include "glyphpak/render/pbm_writer.h"
#include "glyphpak/render/terminal.h"
#include "glyphpak/render/text_layout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace glyphpak;

constexpr std::size_t header_size = 3;

void check_clean_edges(const bitmap& picture) {
    FUZZ_CHECK(picture.bits.size() == picture.stride * picture.height);
    FUZZ_CHECK(picture.stride == (picture.width + 7) / 8);
    const unsigned used = picture.width & 7;
    if (used == 0) {
        return;
    }
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        FUZZ_CHECK((picture.row(y)[picture.stride - 1] >> used) == 0);
    }
}

// Each glyph of the first line, pixel for pixel, at the x its advances give.
void check_first_line(const font_view& font, const std::vector<std::uint32_t>& codes,
                      std::uint32_t spacing, const bitmap& picture) {
    std::uint32_t x = 0;
    for (const std::uint32_t code : codes) {
        if (code == line_break) {
            return;
        }
        const auto glyph = font.glyph(code);
        // A monospaced font's glyph narrower than the maximum leaves the rest of its cell empty.
        const std::uint32_t width = glyph && font.proportional() ? glyph->width : font.max_width();
        for (std::uint32_t y = 0; y < font.height(); ++y) {
            for (std::uint32_t column = 0; column < width; ++column) {
                const bool edge =
                    y == 0 || y + 1 == font.height() || column == 0 || column + 1 == width;
                const bool ink = glyph ? column < glyph->width && glyph->pixel(column, y) : edge;
                FUZZ_CHECK(picture.pixel(x + column, y) == ink);
            }
        }
        x += width + spacing;
    }
}

void check_text(const font_view& font, std::string_view text, std::uint8_t options) {
    const decoded_text decoded =
        decode_text(text, (options & 0x10) != 0 ? text_encoding::utf8 : text_encoding::latin1);
    if (!decoded.valid) {
        FUZZ_CHECK(decoded.error_offset < text.size());
        return;
    }
    const text_options layout{options & 3u, (options >> 2) & 3u};
    const text_size size = measure_text(font, decoded.codes, layout);
    const text_rendering rendering = render_text(font, decoded.codes, layout);
    const bitmap& picture = rendering.picture;
    FUZZ_CHECK(picture.width == size.width && picture.height == size.height);
    check_clean_edges(picture);
    check_first_line(font, decoded.codes, options & 3u, picture);
    for (const std::uint32_t code : rendering.missing_codes) {
        FUZZ_CHECK(!font.glyph(code));
        FUZZ_CHECK(
            std::count(rendering.missing_codes.begin(), rendering.missing_codes.end(), code) == 1);
    }
    FUZZ_CHECK(terminal_rows(picture).size() ==
               (static_cast<std::size_t>(picture.width) + 1) * picture.height);
    const std::string blocks = terminal_half_blocks(picture);
    FUZZ_CHECK(static_cast<std::size_t>(std::count(blocks.begin(), blocks.end(), '\n')) ==
               (picture.height + 1) / 2);
    const std::uint32_t scale = ((options >> 5) & 3u) + 1;
    const bitmap framed = scaled_with_margin(picture, scale, options & 3u);
    check_clean_edges(framed);
    const std::vector<std::uint8_t> pbm = encode_pbm(framed);
    FUZZ_CHECK(
        pbm.size() >= framed.bits.size() &&
        std::string(pbm.begin(), pbm.end() - static_cast<std::ptrdiff_t>(framed.bits.size())) ==
            "P4\n" + std::to_string(framed.width) + " " + std::to_string(framed.height) + "\n");
}

void check_specimen(const font_view& font, std::uint32_t scale) {
    const std::vector<specimen_font> fonts = {{1, font}};
    const specimen_size size = specimen_size_of(fonts, scale);
    const bitmap sheet = render_specimen(fonts, scale);
    FUZZ_CHECK(sheet.width == size.width && sheet.height == size.height);
    check_clean_edges(sheet);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < header_size) {
        return 0;
    }
    const std::uint8_t options = data[0];
    const std::size_t text_size =
        std::min<std::size_t>(static_cast<std::size_t>(data[1] | (data[2] << 8)), size - 3);
    const std::string text(reinterpret_cast<const char*>(data + header_size), text_size);
    // An exact-size copy of the block, so that a read past it is caught.
    const std::vector<std::uint8_t> block(data + header_size + text_size, data + size);
    std::vector<violation> faults;
    const std::size_t block_size = check_block(block, 0, 1, faults);
    if (block_size == 0) {
        return 0;
    }
    const font_view font{{block.data(), block_size}};
    check_text(font, text, options);
    check_specimen(font, ((options >> 5) & 1u) + 1);
    return 0;
}
