/*
 * Writes a font view as BDF text in two passes over its codes. The first measures the glyph
 * widths, because the header states the glyph count, the widest glyph and the average width before
 * any glyph appears. The second writes a character record for the codes that have a glyph, so both
 * passes must skip the same codes for the CHARS count to hold.
 */
#include "glyphpak/export/bdf_writer.h"

#include "glyphpak/log/message_format.h"

#include <algorithm>
#include <iterator>

namespace glyphpak {
namespace {

// Points equal pixels at 72 dots per inch, so the point size is the cell's height.
constexpr unsigned resolution = 72;

// Starts as the result for a font without glyphs: count 0 and equal widths, which the header
// writes as spacing "C" and average width 0.
struct font_widths {
    std::uint32_t count = 0;
    std::uint32_t widest = 0;
    std::uint32_t sum = 0;
    bool equal = true;
};

font_widths measure_widths(const font_view& font) {
    font_widths widths;
    for (std::uint32_t code = font.first(); code <= font.last(); ++code) {
        const auto glyph = font.glyph(code);
        if (!glyph) {
            continue;
        }
        // While all widths so far agree, widest is that common width, so one comparison finds the
        // first that differs, wider or narrower. The flag is never set back.
        if (widths.count > 0 && glyph->width != widths.widest) {
            widths.equal = false;
        }
        widths.widest = std::max(widths.widest, glyph->width);
        // The header makes the average from this sum in tenths of a pixel: widths adding up to 20
        // over 3 glyphs give (200 + 1) / 3 = 67, which is 6.7 pixels.
        widths.sum += glyph->width;
        ++widths.count;
    }
    return widths;
}

// The font name's family field: no "-" (the name's separator) and no quote.
std::string name_field(const std::string& family) {
    // The field must not be empty, so a missing family becomes "glyphpak". Control characters are
    // replaced as well, since a line end would split the FONT line.
    std::string field = family.empty() ? "glyphpak" : family;
    std::replace_if(
        field.begin(), field.end(),
        [](char c) { return c == '-' || c == '"' || static_cast<unsigned char>(c) < 0x20; }, '_');
    return field;
}

std::string header(const font_view& font, const bdf_options& options, const font_widths& widths) {
    const std::uint32_t height = font.height();
    const std::string family = name_field(options.family);
    const char* spacing = widths.equal ? "C" : "P";
    // Tenths of a pixel, rounded.
    const std::uint32_t average =
        widths.count == 0 ? 0 : (widths.sum * 10 + widths.count / 2) / widths.count;
    std::string text = "STARTFONT 2.1\n";
    text += format_message("FONT -glyphpak-%s-Medium-R-Normal--%u-%u-%u-%u-%s-%u-ISO8859-1\n",
                           family.c_str(), height, height * 10, resolution, resolution, spacing,
                           average);
    text += format_message("SIZE %u %u %u\n", height, resolution, resolution);
    // The box starts `descent` rows below the baseline, so its offset is negative. The cast comes
    // before the minus because negating the unsigned value would wrap.
    text += format_message("FONTBOUNDINGBOX %u %u 0 %d\n", widths.widest, height,
                           -static_cast<int>(options.descent));
    // The number on the STARTPROPERTIES line is taken from this array's size, so a property can be
    // added here without changing a count. FONT_ASCENT is the height minus the descent, which is
    // why the descent must not exceed the height.
    const std::string properties[] = {
        "FOUNDRY \"glyphpak\"",
        format_message("FAMILY_NAME \"%s\"", family.c_str()),
        "WEIGHT_NAME \"Medium\"",
        "SLANT \"R\"",
        "SETWIDTH_NAME \"Normal\"",
        "ADD_STYLE_NAME \"\"",
        format_message("PIXEL_SIZE %u", height),
        format_message("POINT_SIZE %u", height * 10),
        format_message("RESOLUTION_X %u", resolution),
        format_message("RESOLUTION_Y %u", resolution),
        format_message("SPACING \"%s\"", spacing),
        format_message("AVERAGE_WIDTH %u", average),
        "CHARSET_REGISTRY \"ISO8859\"",
        "CHARSET_ENCODING \"1\"",
        format_message("FONT_ASCENT %u", height - options.descent),
        format_message("FONT_DESCENT %u", options.descent),
    };
    text +=
        format_message("STARTPROPERTIES %lu\n", static_cast<unsigned long>(std::size(properties)));
    for (const std::string& property : properties) {
        text += property;
        text += '\n';
    }
    text += "ENDPROPERTIES\n";
    text += format_message("CHARS %u\n", widths.count);
    return text;
}

// BDF rows put the leftmost pixel in the most significant bit; the block's rows in the least.
std::string bitmap_row(const glyph_view& glyph, std::uint32_t y) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string row;
    for (std::uint32_t byte = 0; byte < glyph.bytes_per_row; ++byte) {
        unsigned value = 0;
        for (std::uint32_t bit = 0; bit < 8; ++bit) {
            const std::uint32_t x = byte * 8 + bit;
            // The width test comes first, so that pixel() is not asked for columns past the glyph.
            // With a width of 10 and two bytes per row, pixels 8 and 9 set 0x80 and 0x40 of the
            // second byte, and its other six bits stay 0 as padding.
            if (x < glyph.width && glyph.pixel(x, y)) {
                value |= 0x80u >> bit;
            }
        }
        row += hex[value >> 4];
        row += hex[value & 0xF];
    }
    row += '\n';
    return row;
}

std::string character(const glyph_view& glyph, std::uint32_t height, std::uint32_t descent) {
    // The scalable width is in thousandths of the point size, which is the height in pixels.
    const std::uint32_t swidth = (glyph.width * 1000 + height / 2) / height;
    // The code is used unchanged both as ENCODING and in the name, so code 65 becomes "U+0041".
    // Advance and box width are both the glyph's width, and the box uses the same negative offset
    // as the font's bounding box.
    std::string text = format_message("STARTCHAR U+%04X\nENCODING %u\nSWIDTH %u 0\nDWIDTH %u 0\n"
                                      "BBX %u %u 0 %d\nBITMAP\n",
                                      glyph.code, glyph.code, swidth, glyph.width, glyph.width,
                                      height, -static_cast<int>(descent));
    for (std::uint32_t y = 0; y < height; ++y) {
        text += bitmap_row(glyph, y);
    }
    text += "ENDCHAR\n";
    return text;
}

} // namespace

std::string bdf_text(const font_view& font, const bdf_options& options) {
    std::string text = header(font, options, measure_widths(font));
    for (std::uint32_t code = font.first(); code <= font.last(); ++code) {
        if (const auto glyph = font.glyph(code)) {
            text += character(*glyph, font.height(), options.descent);
        }
    }
    text += "ENDFONT\n";
    return text;
}

} // namespace glyphpak
