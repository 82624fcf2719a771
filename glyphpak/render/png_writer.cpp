// The PNG writer over libpng. libpng reports a failure by calling the error function, which
// must not return; it jumps back to encode_rows, whose frame holds only plain values.
#include "glyphpak/render/png_writer.h"

#include <csetjmp>
#include <cstdio>
#include <png.h>

namespace glyphpak {
namespace {

struct png_sink {
    std::vector<std::uint8_t>* bytes = nullptr;
    char error[200] = {};
    std::jmp_buf jump{};
};

void append_bytes(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<png_sink*>(png_get_io_ptr(png));
    sink->bytes->insert(sink->bytes->end(), data, data + size);
}

void flush_nothing(png_structp) {}

[[noreturn]] void fail(png_structp png, png_const_charp message) {
    auto* sink = static_cast<png_sink*>(png_get_error_ptr(png));
    std::snprintf(sink->error, sizeof sink->error, "%s", message);
    std::longjmp(sink->jump, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

bool is_black_and_white(const png_colours& colours) {
    return (colours.ink == black && colours.background == white) ||
           (colours.ink == white && colours.background == black);
}

void describe_image(png_structp png, png_infop info, const bitmap& picture,
                    const png_colours& colours) {
    if (is_black_and_white(colours)) {
        png_set_IHDR(png, info, picture.width, picture.height, 1, PNG_COLOR_TYPE_GRAY,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        return;
    }
    png_set_IHDR(png, info, picture.width, picture.height, 1, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Index 0 is the background, index 1 the ink: the picture's bits as they are.
    png_color palette[2] = {
        {colours.background.red, colours.background.green, colours.background.blue},
        {colours.ink.red, colours.ink.green, colours.ink.blue},
    };
    png_set_PLTE(png, info, palette, 2);
}

// Everything between setjmp and the last libpng call; on a jump back only `sink` has changed.
bool encode_rows(png_structp png, png_infop info, const bitmap& picture, const png_colours& colours,
                 png_sink& sink) {
    if (setjmp(sink.jump) != 0) {
        return false;
    }
    png_set_write_fn(png, &sink, append_bytes, flush_nothing);
    // Row filters do not pay on 1-bit rows; the fastest compression keeps a sheet of thousands
    // of glyphs well within a second and costs little on these mostly blank rows.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    describe_image(png, info, picture, colours);
    png_write_info(png, info);
    // The picture's leftmost pixel is bit 0 of each byte; PNG's is bit 7.
    png_set_packswap(png);
    if (colours.ink == black && colours.background == white) {
        png_set_invert_mono(png); // grey 0 is black, and ink is 1 in the picture
    }
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        png_write_row(png, picture.row(y));
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool png_supported() {
    return true;
}

png_result encode_png(const bitmap& picture, const png_colours& colours) {
    png_result result;
    png_sink sink;
    sink.bytes = &result.bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, fail, ignore_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        result.error = message(msg::png_cannot_start);
        return result;
    }
    if (!encode_rows(png, info, picture, colours, sink)) {
        result.bytes.clear();
        result.error = message(msg::png_failed, sink.error);
    }
    png_destroy_write_struct(&png, &info);
    return result;
}

} // namespace glyphpak
