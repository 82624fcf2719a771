/* font_bench PACKAGE: the runtime decoder's speed on a package (bench/run gives it the largest
 * one the format allows). Times, as medians of several rounds:
 *   - checking every font block (glyphpak_find_font on every index);
 *   - decoding every glyph of every font (glyphpak_find_glyph, then every pixel read with
 *     glyphpak_pixel);
 *   - drawing a 10,000-character text with font 1 (its drawn codes in turn, one pixel apart)
 *     into a 1-bit framebuffer through glyphpak_draw_text;
 *   - the same text in lines as wide as the framebuffer, through the callback and through
 *     glyphpak_blit_text in each layout.
 * Prints glyphs per second, pixels per second (pixels read, and ink pixels plotted) and
 * characters per second. */
#define _POSIX_C_SOURCE 199309L
#include "../tests/framebuffers.h"
#include "../tests/read_file.h"
#include "glyphpak_font.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define ROUNDS 7
#define TEXT_LENGTH 10000u
#define DISPLAY_WIDTH 1024u

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static int compare_doubles(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(double* samples, size_t count) {
    qsort(samples, count, sizeof samples[0], compare_doubles);
    return samples[count / 2];
}

typedef struct framebuffer {
    unsigned width, height, stride;
    unsigned char* bits;
    unsigned long plotted;
} framebuffer;

/* A display-sized framebuffer (1,024 pixels wide); the text runs on past its right edge and
 * wraps to its left one, as on a scrolling display. */
static void plot(void* context, int x, int y) {
    framebuffer* fb = (framebuffer*)context;
    unsigned column = (unsigned)x % fb->width;
    ++fb->plotted;
    if (y >= 0 && (unsigned)y < fb->height) {
        fb->bits[(unsigned)y * fb->stride + column / 8] |= (unsigned char)(0x80u >> (column % 8));
    }
}

typedef struct totals {
    unsigned fonts;
    unsigned long glyphs, pixels, ink;
} totals;

static int check_fonts(const glyphpak_package* package, glyphpak_font fonts[], totals* count) {
    unsigned index;
    count->fonts = 0;
    for (index = 1; index <= GLYPHPAK_FONT_COUNT; ++index) {
        int status = glyphpak_find_font(package, index, &fonts[count->fonts]);
        if (status == 0) {
            ++count->fonts;
        } else if (status != GLYPHPAK_E_NO_FONT) {
            fprintf(stderr, "font_bench: font %u: %s\n", index, glyphpak_error_text(status));
            return 0;
        }
    }
    return 1;
}

/* The text in lines that fit the framebuffer, each drawn at its top-left corner: through the
 * callback when `blit` is 0, else into `pixels` in `layout` through its own text call. */
static void draw_lines(const glyphpak_font* font, const char* text, framebuffer* fb, int blit,
                       glyphpak_layout layout, unsigned char* pixels) {
    size_t per_line = fb->width / (font->max_width + 1u), at;
    glyphpak_framebuffer target;
    target.pixels = pixels;
    target.width = fb->width;
    target.height = fb->height;
    target.layout = layout;
    target.stride = test_stride(layout, fb->width);
    for (at = 0; at < TEXT_LENGTH; at += per_line) {
        size_t length = TEXT_LENGTH - at < per_line ? TEXT_LENGTH - at : per_line;
        if (!blit) {
            glyphpak_draw_text(font, text + at, length, 0, 0, 1, plot, fb);
        } else if (layout == GLYPHPAK_ROWS_LSB_FIRST) {
            glyphpak_blit_text_rows_lsb_first(font, text + at, length, 0, 0, 1, &target,
                                              GLYPHPAK_INK_SET);
        } else if (layout == GLYPHPAK_ROWS_MSB_FIRST) {
            glyphpak_blit_text_rows_msb_first(font, text + at, length, 0, 0, 1, &target,
                                              GLYPHPAK_INK_SET);
        } else {
            glyphpak_blit_text_pages(font, text + at, length, 0, 0, 1, &target, GLYPHPAK_INK_SET);
        }
    }
}

static void decode_glyphs(const glyphpak_font fonts[], totals* count) {
    unsigned f, code, x, y;
    count->glyphs = count->pixels = count->ink = 0;
    for (f = 0; f < count->fonts; ++f) {
        for (code = fonts[f].first; code <= fonts[f].last; ++code) {
            glyphpak_glyph glyph;
            if (glyphpak_find_glyph(&fonts[f], code, &glyph) != 0) {
                continue;
            }
            ++count->glyphs;
            for (y = 0; y < glyph.height; ++y) {
                for (x = 0; x < glyph.width; ++x) {
                    count->ink += glyphpak_pixel(&glyph, x, y);
                }
            }
            count->pixels += (unsigned long)glyph.width * glyph.height;
        }
    }
}

int main(int argc, char** argv) {
    static glyphpak_font fonts[GLYPHPAK_FONT_COUNT];
    static const char* const ways[] = {"callback", "rows, bit 0 leftmost", "rows, bit 7 leftmost",
                                       "pages"};
    static const glyphpak_layout layouts[] = {GLYPHPAK_ROWS_LSB_FIRST, GLYPHPAK_ROWS_LSB_FIRST,
                                              GLYPHPAK_ROWS_MSB_FIRST, GLYPHPAK_PAGES};
    double check_times[ROUNDS], decode_times[ROUNDS], draw_times[ROUNDS], line_times[4][ROUNDS];
    unsigned char* pixels;
    unsigned way;
    glyphpak_package package;
    totals count;
    framebuffer fb;
    char* text;
    unsigned char* data;
    size_t size, i, drawn_codes = 0;
    unsigned code, round, text_width;
    int status;

    if (argc != 2) {
        fprintf(stderr, "usage: font_bench PACKAGE\n");
        return 2;
    }
    data = test_read_file(argv[1], &size);
    if (data == NULL) {
        fprintf(stderr, "font_bench: cannot read %s\n", argv[1]);
        return 2;
    }
    status = glyphpak_open(&package, data, size);
    if (status != 0 || !check_fonts(&package, fonts, &count) || count.fonts == 0) {
        fprintf(stderr, "font_bench: %s: %s\n", argv[1],
                status != 0 ? glyphpak_error_text(status) : "no usable font");
        return 1;
    }

    /* The text: font 1's drawn codes in turn. */
    text = (char*)malloc(TEXT_LENGTH);
    if (text == NULL) {
        fprintf(stderr, "font_bench: out of memory\n");
        return 1;
    }
    for (code = fonts[0].first; code <= fonts[0].last; ++code) {
        glyphpak_glyph glyph;
        if (glyphpak_find_glyph(&fonts[0], code, &glyph) == 0) {
            text[drawn_codes++] = (char)code;
        }
    }
    for (i = drawn_codes; i < TEXT_LENGTH; ++i) {
        text[i] = text[i % drawn_codes];
    }
    text_width = glyphpak_text_width(&fonts[0], text, TEXT_LENGTH, 1);
    fb.width = DISPLAY_WIDTH;
    fb.height = fonts[0].height;
    fb.stride = (fb.width + 7) / 8;
    fb.bits = (unsigned char*)calloc(fb.stride, fb.height);
    /* Room for the pages layout: a byte per column for each 8 rows. */
    pixels = (unsigned char*)calloc(fb.width, (fb.height + 7u) / 8u);
    if (fb.bits == NULL || pixels == NULL) {
        fprintf(stderr, "font_bench: out of memory\n");
        return 1;
    }

    for (round = 0; round < ROUNDS; ++round) {
        double start = now();
        check_fonts(&package, fonts, &count);
        check_times[round] = now() - start;
        start = now();
        decode_glyphs(fonts, &count);
        decode_times[round] = now() - start;
        memset(fb.bits, 0, (size_t)fb.stride * fb.height);
        fb.plotted = 0;
        start = now();
        glyphpak_draw_text(&fonts[0], text, TEXT_LENGTH, 0, 0, 1, plot, &fb);
        draw_times[round] = now() - start;
        for (way = 0; way < 4; ++way) {
            start = now();
            draw_lines(&fonts[0], text, &fb, way != 0, layouts[way], pixels);
            line_times[way][round] = now() - start;
        }
    }
    {
        double check = median(check_times, ROUNDS), decode = median(decode_times, ROUNDS);
        double draw = median(draw_times, ROUNDS);
        printf("package: %lu bytes, %u fonts, %lu glyphs, %lu pixels (%lu ink)\n",
               (unsigned long)size, count.fonts, count.glyphs, count.pixels, count.ink);
        printf("check every block:   %8.3f ms  %8.1f MB/s\n", check * 1e3,
               (double)size / check / 1e6);
        printf("decode every glyph:  %8.3f ms  %8.0f glyphs/s  %8.1f Mpixels/s\n", decode * 1e3,
               (double)count.glyphs / decode, (double)count.pixels / decode / 1e6);
        printf("draw %u characters (font 1, %ux%u): %8.3f ms  %8.0f characters/s  "
               "%8.1f Mpixels/s of cells, %8.1f M ink pixels/s plotted\n",
               TEXT_LENGTH, fonts[0].max_width, fonts[0].height, draw * 1e3, TEXT_LENGTH / draw,
               (double)text_width * fb.height / draw / 1e6, (double)fb.plotted / draw / 1e6);
        printf("the same in lines of %u pixels:\n", fb.width);
        for (way = 0; way < 4; ++way) {
            double time = median(line_times[way], ROUNDS);
            printf("  %-22s %8.3f ms  %10.0f characters/s\n", ways[way], time * 1e3,
                   TEXT_LENGTH / time);
        }
    }
    free(pixels);
    free(fb.bits);
    free(text);
    free(data);
    return 0;
}
