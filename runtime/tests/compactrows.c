/* compactrows PLAIN COMPACT: a font's plain block and its compact block (export-c --compact)
 * held to the same pixels: the header fields, every code's glyph (found or not, its width, each
 * pixel of its cell), a line of every drawn code through the callback, and through the blit of
 * each layout and ink at an unaligned x, into framebuffers with guard bytes around them that no
 * call may touch. Prints "same: N glyphs" and exits 0, or names the first difference and exits 1.
 * Built with GLYPHPAK_COMPACT. */
#include "framebuffers.h"
#include "glyphpak_font.h"
#include "read_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Each framebuffer in same_blits is allocated as 16 guard bytes, the pixels, then 16 more guard
   bytes. The guard value must differ from the 0x0F background there, or a stray write could not be
   told from the fill. */
#define GUARD 16u
#define GUARD_BYTE 0xA5u

/* One byte per pixel, row after row: 0 is untouched, 1 is drawn. At width 10 the pixel x = 2, y =
   1 is cells[12]. */
typedef struct canvas {
    unsigned width, height;
    unsigned char* cells;
} canvas;

/* Points off the canvas are dropped, because same_callback_lines starts its text at -2, -1. The
   sign tests come before the casts, so only non-negative values are turned into an index. */
static void plot(void* context, int x, int y) {
    canvas* c = (canvas*)context;
    if (x >= 0 && y >= 0 && (unsigned)x < c->width && (unsigned)y < c->height) {
        c->cells[(size_t)y * c->width + (unsigned)x] = 1;
    }
}

/* Tries all 256 codes, not just first to last, so that both blocks must also agree on the codes
   they refuse. The caller zeroes `count`; it grows only after a glyph's whole cell has matched. */
static int same_glyphs(const glyphpak_font* plain, const glyphpak_font* compact, unsigned* count) {
    static uint8_t cell[GLYPHPAK_COMPACT_GLYPH_BYTES];
    unsigned code, x, y;
    for (code = 0; code < 256; ++code) {
        glyphpak_glyph a, b;
        int found_a = glyphpak_find_glyph(plain, code, &a),
            found_b = glyphpak_find_glyph(compact, code, &b);
        if (found_a != found_b) {
            printf("code %u: found %d and %d\n", code, found_a, found_b);
            return 0;
        }
        /* Nonzero means no glyph. Both blocks returned the same status, so nothing is left to
           compare for this code. */
        if (found_a != 0) {
            continue;
        }
        /* A glyph found in a compact block must come back with its measures but with NULL rows; it
           has to be decoded into `cell` before its pixels can be read. */
        if (a.width != b.width || a.bytes_per_row != b.bytes_per_row || a.height != b.height ||
            b.rows != NULL) {
            printf("code %u: width %u and %u, bytes per row %u and %u\n", code, a.width, b.width,
                   a.bytes_per_row, b.bytes_per_row);
            return 0;
        }
        glyphpak_decode_glyph(compact, &b, cell);
        for (y = 0; y < a.height; ++y) {
            for (x = 0; x < a.width; ++x) {
                if (glyphpak_pixel(&a, x, y) != glyphpak_pixel(&b, x, y)) {
                    printf("code %u: pixel %u,%u differs\n", code, x, y);
                    return 0;
                }
            }
        }
        ++*count;
    }
    return 1;
}

static int same_callback_lines(const glyphpak_font* plain, const glyphpak_font* compact,
                               const char* text, size_t length) {
    canvas a, b;
    int same;
    /* The text starts at x = -2, y = -1, so the margins leave 8 blank columns on the right and 3
       blank rows below, where pixels drawn too far would show up. Both canvases take their size
       from the plain font, which lets one memcmp cover them. */
    a.width = b.width = glyphpak_text_width(plain, text, length, 1) + 6u;
    a.height = b.height = plain->height + 2u;
    a.cells = (unsigned char*)calloc((size_t)a.width * a.height, 1);
    b.cells = (unsigned char*)calloc((size_t)b.width * b.height, 1);
    if (a.cells == NULL || b.cells == NULL) {
        return 0;
    }
    glyphpak_draw_text(plain, text, length, -2, -1, 1, plot, &a);
    glyphpak_draw_text(compact, text, length, -2, -1, 1, plot, &b);
    same = memcmp(a.cells, b.cells, (size_t)a.width * a.height) == 0;
    if (!same) {
        printf("the callback lines differ\n");
    }
    free(a.cells);
    free(b.cells);
    return same;
}

static int same_blits(const glyphpak_font* plain, const glyphpak_font* compact, const char* text,
                      size_t length) {
    static const glyphpak_layout layouts[] = {GLYPHPAK_ROWS_LSB_FIRST, GLYPHPAK_ROWS_MSB_FIRST,
                                              GLYPHPAK_PAGES};
    static const glyphpak_ink inks[] = {GLYPHPAK_INK_SET, GLYPHPAK_INK_INVERT};
    /* Drawn from x = 3, y = 1, the text leaves two spare columns and two spare rows past its end. */
    unsigned width = glyphpak_text_width(plain, text, length, 1) + 5u, height = plain->height + 3u;
    unsigned l, k;
    for (l = 0; l < 3; ++l) {
        for (k = 0; k < 2; ++k) {
            /* Built without pixels first, because the byte count is needed before the buffers can
               be allocated; `fb` copies the same geometry. */
            glyphpak_framebuffer fa = test_framebuffer(NULL, layouts[l], width, height), fb = fa;
            size_t size = test_framebuffer_bytes(&fa), i;
            unsigned char* a = (unsigned char*)malloc(size + 2u * GUARD);
            unsigned char* b = (unsigned char*)malloc(size + 2u * GUARD);
            int same = 1;
            if (a == NULL || b == NULL) {
                return 0;
            }
            memset(a, GUARD_BYTE, size + 2u * GUARD);
            memset(b, GUARD_BYTE, size + 2u * GUARD);
            /* A half-set background shows whether the ink leaves surrounding bits alone, and gives
               invert both ones and zeros to flip. */
            memset(a + GUARD, 0x0F, size);
            memset(b + GUARD, 0x0F, size);
            fa.pixels = a + GUARD;
            fb.pixels = b + GUARD;
            glyphpak_blit_text(plain, text, length, 3, 1, 1, &fa, inks[k]);
            glyphpak_blit_text(compact, text, length, 3, 1, 1, &fb, inks[k]);
            same = memcmp(a, b, size + 2u * GUARD) == 0;
            /* Equal buffers could still have been overrun alike, so b's guards are checked against
               the fill value; a's then follow from the memcmp. */
            for (i = 0; i < GUARD; ++i) {
                same = same && b[i] == GUARD_BYTE && b[GUARD + size + i] == GUARD_BYTE;
            }
            if (!same) {
                printf("the blits differ in layout %u, ink %u\n", l, k);
            }
            free(a);
            free(b);
            if (!same) {
                return 0;
            }
        }
    }
    return 1;
}

int main(int argc, char** argv) {
    size_t plain_size = 0, compact_size = 0, length = 0;
    unsigned char* plain_bytes;
    unsigned char* compact_bytes;
    glyphpak_font plain, compact;
    unsigned count = 0, code;
    char text[256];
    int status;

    if (argc != 3) {
        fprintf(stderr, "usage: compactrows PLAIN COMPACT\n");
        return 2;
    }
    plain_bytes = test_read_file(argv[1], &plain_size);
    compact_bytes = test_read_file(argv[2], &compact_size);
    if (plain_bytes == NULL || compact_bytes == NULL) {
        fprintf(stderr, "compactrows: cannot read the blocks\n");
        return 2;
    }
    /* The second block is opened only if the first was accepted, so `status` keeps the first
       refusal. */
    status = glyphpak_open_font(&plain, plain_bytes, plain_size);
    if (status == 0) {
        status = glyphpak_open_font(&compact, compact_bytes, compact_size);
    }
    if (status != 0) {
        printf("refused: %s\n", glyphpak_error_text(status));
        return 1;
    }
    /* The last two terms also reject blocks given in the wrong order, or two of the same kind. */
    if (plain.height != compact.height || plain.first != compact.first ||
        plain.last != compact.last || plain.max_width != compact.max_width ||
        plain.proportional != compact.proportional || plain.compact || !compact.compact) {
        printf("the headers differ\n");
        return 1;
    }
    /* For first = 65 and last = 67 this gives "ABC" with length 3. No terminator is added: the
       length travels with the text, so code 0 can be part of it. */
    for (code = plain.first; code <= plain.last; ++code) {
        text[length++] = (char)code;
    }
    /* The checks stop at the first that fails, so only one difference is printed. */
    if (!same_glyphs(&plain, &compact, &count) ||
        !same_callback_lines(&plain, &compact, text, length) ||
        !same_blits(&plain, &compact, text, length)) {
        return 1;
    }
    printf("same: %u glyphs\n", count);
    free(plain_bytes);
    free(compact_bytes);
    return 0;
}
