/* glyphpak_font: reads glyphpak font packages in display software.
 *
 * Plain C99 for firmware: no allocation, no I/O, nothing from the C library. Copy this header and
 * glyphpak_font.c into the project. The package may lie in flash (a const array) or in RAM; every
 * multi-byte field is read byte by byte, so any byte order and any alignment of `data` works.
 *
 * Use:
 *   glyphpak_package package;
 *   glyphpak_font font;
 *   if (glyphpak_open(&package, data, size) == 0 && glyphpak_find_font(&package, 1, &font) == 0)
 *       glyphpak_draw_text(&font, "Hello", 5, x, y, 1, plot, display);
 *
 * glyphpak_open checks the package header and the slot table; glyphpak_find_font checks the whole
 * font block once. After that the glyph and drawing calls read only what was checked, so they
 * check nothing again. No call ever reads outside data[0, size), whatever the bytes are.
 *
 * Every call that can fail returns 0 or one of the negative GLYPHPAK_E_ codes below. */
#ifndef GLYPHPAK_FONT_H
#define GLYPHPAK_FONT_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Failures of glyphpak_open: the package as a whole. */
#define GLYPHPAK_E_TRUNCATED (-1)  /* shorter than the 6-byte header and the 512-byte slot table */
#define GLYPHPAK_E_BAD_MAGIC (-2)  /* the first two bytes are not 1B 45 */
#define GLYPHPAK_E_BAD_LENGTH (-3) /* the payload length field is not size - 6 */
#define GLYPHPAK_E_BAD_SLOT (-4)   /* a slot offset is odd, below 512 or past the payload */
/* Failures of glyphpak_find_font: the call, then the font block. */
#define GLYPHPAK_E_BAD_INDEX (-5)         /* the font index is not 1 to 128 */
#define GLYPHPAK_E_NO_FONT (-6)           /* the slot of the index is empty */
#define GLYPHPAK_E_BAD_HEIGHT (-7)        /* the height is not 1 to 100 */
#define GLYPHPAK_E_BAD_RANGE (-8)         /* the first code is above the last code */
#define GLYPHPAK_E_BAD_MAX_WIDTH (-9)     /* the maximum width is 0 */
#define GLYPHPAK_E_BLOCK_TRUNCATED (-10)  /* the block runs past the end of the package */
#define GLYPHPAK_E_BAD_GLYPH_OFFSET (-11) /* a glyph record not where the previous one ends */
#define GLYPHPAK_E_BAD_GLYPH_WIDTH (-12)  /* a glyph width is 0 or above the maximum width */
#define GLYPHPAK_E_BAD_ROW_BYTES (-13)    /* bytes per row is not the width / 8 rounded up */
#define GLYPHPAK_E_STRAY_BITS (-14)       /* a row has bits set beyond the glyph's width */
#define GLYPHPAK_E_BLOCK_TOO_LARGE (-15)  /* the block passes 65,536 bytes */
#define GLYPHPAK_E_BAD_FILL (-16)         /* an odd block is not followed by one 00 byte */
/* Failure of glyphpak_find_glyph. */
#define GLYPHPAK_E_NO_GLYPH (-17) /* the code is outside the font's range or not drawn */

#define GLYPHPAK_FONT_COUNT 128u /* font indexes are 1 to 128 */

typedef struct glyphpak_package {
    const uint8_t* data; /* the whole package file */
    size_t size;
} glyphpak_package;

typedef struct glyphpak_font {
    const uint8_t* block; /* the font block inside the package */
    uint8_t height;       /* rows of every glyph, 1 to 100 */
    uint8_t first;        /* first and last character code of the range */
    uint8_t last;
    uint8_t max_width; /* the widest glyph, 1 to 127: the cell width of a monospaced font */
    bool proportional; /* false: every character advances by max_width */
} glyphpak_font;

typedef struct glyphpak_glyph {
    uint8_t width;         /* pixels, 1 to the font's max_width */
    uint8_t bytes_per_row; /* width / 8 rounded up */
    uint8_t height;        /* the font's height */
    const uint8_t* rows;   /* height rows of bytes_per_row bytes, top row first */
} glyphpak_glyph;

/* Checks the header (magic 1B 45, payload length = size - 6) and that every slot in use points
 * inside the payload. On success `package` refers to `data`, which must stay in place. */
int glyphpak_open(glyphpak_package* package, const uint8_t* data, size_t size);

/* A short English sentence for a GLYPHPAK_E_ code (or 0); never NULL. */
const char* glyphpak_error_text(int code);

/* The font of `index` (1 to 128). Checks its whole block: header fields in range, glyph records
 * back to back from the end of the offset table in code order, each inside the package, with a
 * width of 1 to max_width, bytes per row = width / 8 rounded up and no bits beyond the width,
 * the block within 65,536 bytes and, after an odd block, the 00 fill byte. */
int glyphpak_find_font(const glyphpak_package* package, unsigned index, glyphpak_font* font);

/* The glyph of character `code` of a font that glyphpak_find_font filled. */
int glyphpak_find_glyph(const glyphpak_font* font, unsigned code, glyphpak_glyph* glyph);

/* Pixel (x, y) of a glyph: true for ink. x must be below width and y below height; pixel x of a
 * row is bit x mod 8 (bit 0 the least significant) of byte x / 8 of that row. */
static inline bool glyphpak_pixel(const glyphpak_glyph* glyph, unsigned x, unsigned y) {
    return (((unsigned)glyph->rows[y * glyph->bytes_per_row + (x >> 3)] >> (x & 7u)) & 1u) != 0;
}

/* Text layout. Each byte of `text` is one character code; `length` bytes are drawn (a 0 byte is
 * code 0, not the end). A character advances the pen by its glyph's width in a proportional font
 * and by max_width in a monospaced one, then by `spacing` before the next character. A character
 * that has no glyph (outside the range or not drawn) advances by max_width and draws nothing. */

/* The width in pixels of `text` drawn with `spacing`: the advances of its characters plus
 * spacing between them (none after the last); 0 for an empty text. */
unsigned glyphpak_text_width(const glyphpak_font* font, const char* text, size_t length,
                             unsigned spacing);

/* Draws `text` with its cell's top-left pixel at (x, y) (the format has no baseline): calls
 * plot(context, px, py) once for each ink pixel, left to right in each row, rows top to bottom,
 * character after character. Pixels off the display are the callback's to clip. */
void glyphpak_draw_text(const glyphpak_font* font, const char* text, size_t length, int x, int y,
                        unsigned spacing, void (*plot)(void* context, int x, int y), void* context);

#ifdef __cplusplus
}
#endif

#endif /* GLYPHPAK_FONT_H */
