/* What the runtime's tests and its benchmark share to set up framebuffers: the stride a layout
 * needs for a width, a framebuffer over given pixels, the bytes it takes, and where one pixel
 * is. Freestanding C99, so that the Cortex-M0 build of device_draw.c includes it too. */
#ifndef GLYPHPAK_TEST_FRAMEBUFFERS_H
#define GLYPHPAK_TEST_FRAMEBUFFERS_H

#include "glyphpak_font.h"

/* The bytes of a row (rows) or of a page of 8 rows (pages) that `width` pixels need. */
static inline unsigned test_stride(glyphpak_layout layout, unsigned width) {
    return layout == GLYPHPAK_PAGES ? width : (width + 7u) / 8u;
}

/* A framebuffer of width x height pixels in `layout` over `pixels`, with that stride. */
static inline glyphpak_framebuffer test_framebuffer(uint8_t* pixels, glyphpak_layout layout,
                                                    unsigned width, unsigned height) {
    glyphpak_framebuffer fb;
    fb.pixels = pixels;
    fb.width = width;
    fb.height = height;
    fb.stride = test_stride(layout, width);
    fb.layout = layout;
    return fb;
}

/* The bytes a framebuffer's pixels take: stride x rows, or x pages of 8 rows. */
static inline size_t test_framebuffer_bytes(const glyphpak_framebuffer* fb) {
    return (size_t)fb->stride *
           (fb->layout == GLYPHPAK_PAGES ? (fb->height + 7u) / 8u : fb->height);
}

/* The byte that holds pixel (x, y), and its bit in *bit. */
static inline uint8_t* test_pixel_byte(const glyphpak_framebuffer* fb, unsigned x, unsigned y,
                                       unsigned* bit) {
    if (fb->layout == GLYPHPAK_PAGES) {
        *bit = y % 8u;
        return fb->pixels + (size_t)(y / 8u) * fb->stride + x;
    }
    *bit = fb->layout == GLYPHPAK_ROWS_LSB_FIRST ? x % 8u : 7u - x % 8u;
    return fb->pixels + (size_t)y * fb->stride + x / 8u;
}

/* 1 when pixel (x, y) is lit. */
static inline int test_lit(const glyphpak_framebuffer* fb, unsigned x, unsigned y) {
    unsigned bit;
    const uint8_t* byte = test_pixel_byte(fb, x, y, &bit);
    return (*byte >> bit) & 1u;
}

#endif /* GLYPHPAK_TEST_FRAMEBUFFERS_H */
