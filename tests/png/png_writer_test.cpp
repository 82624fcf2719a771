// PNG pictures read back with libpng and compared pixel by pixel with the font's rows.
#include "glyphpak/render/bitmap.h"
#include "glyphpak/render/png_writer.h"
#include "glyphpak/render/text_layout.h"
#include "support/render_support.h"

#include <gtest/gtest.h>
#include <ostream>
#include <png.h>

namespace glyphpak {
namespace {

using rows = std::vector<std::string>;

// A failed read leaves some of these defaults in place. The -1 matches no expected colour type,
// whereas 0 would pass for grey.
struct decoded_png {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb; // 3 bytes a pixel
    int bit_depth = 0;
    int colour_type = -1;
};

decoded_png read_png(const std::vector<std::uint8_t>& bytes) {
    decoded_png out;
    // Byte 25 is the last one read directly below, so 26 bytes are the least that can be indexed.
    // Shorter input records a failure and returns the defaults.
    if (bytes.size() < 26) {
        ADD_FAILURE() << "too short for a PNG header";
        return out;
    }
    // IHDR is the first chunk: bit depth at byte 24, colour type at byte 25.
    out.bit_depth = bytes[24];
    out.colour_type = bytes[25];
    // libpng's simplified reader needs the structure zeroed and its version set before the first
    // call, or it refuses the image.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        ADD_FAILURE() << image.message;
        return out;
    }
    // This must come after the header is read, which sets the format to the file's own, and before
    // PNG_IMAGE_SIZE, which depends on it. Converting to 8-bit RGB hides how the pixels were
    // stored, which is why depth and colour type are taken from the raw bytes.
    image.format = PNG_FORMAT_RGB;
    out.width = image.width;
    out.height = image.height;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, the layout expected_rgb builds. libpng
    // frees its read state here on success and on failure.
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << image.message;
    }
    return out;
}

// The picture expected: `pattern` rows, each pixel a scale x scale square, a margin around.
std::vector<std::uint8_t> expected_rgb(const rows& pattern, std::uint32_t scale,
                                       std::uint32_t margin, rgb_colour ink,
                                       rgb_colour background) {
    // The first row sets the width, so the pattern needs at least one row and all rows equally
    // long. Ten columns at scale 3 with margin 2 give 10 * 3 + 2 * 2 = 34 pixels.
    const std::uint32_t width = static_cast<std::uint32_t>(pattern[0].size()) * scale + 2 * margin;
    const std::uint32_t height = static_cast<std::uint32_t>(pattern.size()) * scale + 2 * margin;
    std::vector<std::uint8_t> rgb;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const bool inside =
                x >= margin && y >= margin && x < width - margin && y < height - margin;
            // `inside` has to be tested first: in the margin the unsigned subtractions would wrap
            // and index outside the pattern. With scale 3 and margin 2, x = 5 falls in column (5 -
            // 2) / 3 = 1.
            const bool is_ink =
                inside && pattern[(y - margin) / scale][(x - margin) / scale] == '#';
            const rgb_colour colour = is_ink ? ink : background;
            rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
        }
    }
    return rgb;
}

struct png_case {
    const char* name;
    std::uint32_t scale;
    std::uint32_t margin;
    png_colours colours;
    int colour_type; // 0 grey, 3 palette
};

// CTest names the case by this, not by its bytes.
void PrintTo(const png_case& c, std::ostream* out) {
    *out << c.name;
}

class png_output : public testing::TestWithParam<png_case> {};

TEST_P(png_output, reads_back_as_the_font_rows) {
    const png_case& c = GetParam();
    // "AB" of the two-glyph font, each in its 5-pixel monospaced cell.
    const rows pattern = {".#...##...", "#.#..#.##.", "###..###.."};
    const bitmap text = render_text(test::view_of(test::two_glyph_block),
                                    decode_text("AB", text_encoding::latin1).codes, {})
                            .picture;
    const png_result png = encode_png(scaled_with_margin(text, c.scale, c.margin), c.colours);
    // It has to stop the test here, since the lines below need encoded bytes. The error is
    // dereferenced only when the check fails.
    ASSERT_TRUE(png.ok()) << png.error->text;
    const decoded_png decoded = read_png(png.bytes);
    EXPECT_EQ(decoded.bit_depth, 1);
    EXPECT_EQ(decoded.colour_type, c.colour_type);
    EXPECT_EQ(decoded.width, 10 * c.scale + 2 * c.margin);
    EXPECT_EQ(decoded.height, 3 * c.scale + 2 * c.margin);
    EXPECT_EQ(decoded.rgb,
              expected_rgb(pattern, c.scale, c.margin, c.colours.ink, c.colours.background));
}

constexpr rgb_colour navy{0x00, 0x00, 0x80};
constexpr rgb_colour cream{0xFF, 0xF8, 0xE7};

// Black with white is expected as grey in either order; one other colour, as in black on cream, is
// enough to expect a palette.
INSTANTIATE_TEST_SUITE_P(
    colours_and_scales, png_output,
    testing::Values(png_case{"black_on_white_scale_1", 1, 0, {black, white}, 0},
                    png_case{"black_on_white_scale_3", 3, 0, {black, white}, 0},
                    png_case{"white_on_black_scale_3", 3, 0, {white, black}, 0},
                    png_case{"navy_on_cream_scale_1", 1, 0, {navy, cream}, 3},
                    png_case{"navy_on_cream_scale_3_margin_2", 3, 2, {navy, cream}, 3},
                    png_case{"black_on_cream_scale_1", 1, 1, {black, cream}, 3}),
    [](const testing::TestParamInfo<png_case>& param_info) {
        return std::string(param_info.param.name);
    });

// At one bit a pixel, 20 pixels fill two and a half bytes, so ink falls on the first pixel of
// bytes 0 and 1 and on the last used bit of byte 2.
TEST(png_output, a_wide_sheet_row_crossing_bytes) {
    // 20 pixels a row, ink at 0, 8, 9 and 19.
    bitmap picture = make_bitmap(20, 2);
    for (const std::uint32_t x : {0u, 8u, 9u, 19u}) {
        // Only the lower row gets ink, so rows written in the wrong order would show.
        picture.set(x, 1);
    }
    const png_result png = encode_png(picture, {black, white});
    ASSERT_TRUE(png.ok()) << png.error->text;
    const decoded_png decoded = read_png(png.bytes);
    EXPECT_EQ(decoded.rgb,
              expected_rgb({"....................", "#.......##.........#"}, 1, 0, black, white));
}

} // namespace
} // namespace glyphpak
