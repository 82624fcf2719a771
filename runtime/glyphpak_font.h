/* glyphpak_font: reads glyphpak font packages in display software.
 *
 * Plain C99 for firmware: no allocation, no I/O, nothing from the C library. Copy this header and
 * glyphpak_font.c into the project. The package may lie in flash (a const array) or in RAM; every
 * multi-byte field is read byte by byte, so any byte order and any alignment of `data` works.
 *
 * Use, on a package or on one font block as `glyphpak-tool export-c --font` writes it:
 *   glyphpak_package package;
 *   glyphpak_font font;
 *   if (glyphpak_open(&package, data, size) == 0 && glyphpak_find_font(&package, 1, &font) == 0)
 *       glyphpak_draw_text(&font, "Hello", 5, x, y, 1, plot, display);
 *   if (glyphpak_open_font(&font, block, block_size) == 0)
 *       glyphpak_blit_utf8_pages(&font, "23\xC2\xB0C", 5, x, y, 1, NULL, &pages, GLYPHPAK_INK_SET);
 *
 * glyphpak_open checks the package header and the slot table; glyphpak_find_font and
 * glyphpak_open_font check the whole font block once. After that the glyph and drawing calls read
 * only what was checked, so they check nothing again. No call ever reads outside data[0, size),
 * whatever the bytes are, nor outside text[0, length).
 *
 * Built where `int` has 16 bits, a text wider than the int range saturates: glyphpak_text_width
 * and glyphpak_text_width_utf8 return at most UINT_MAX, and drawing stops at the first character
 * that would reach past INT_MAX, so nothing past it is drawn over the start of the line.
 *
 * Every call that can fail returns 0 or one of the negative GLYPHPAK_E_ codes below. */
#ifndef GLYPHPAK_FONT_H
#define GLYPHPAK_FONT_H

#include <limits.h>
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
/* Failures of glyphpak_open_font on a compact block (export-c --compact). */
#define GLYPHPAK_E_NO_COMPACT (-18)  /* compact, and the decoder built without GLYPHPAK_COMPACT */
#define GLYPHPAK_E_BAD_COMPACT (-19) /* the offset unit is above 3 or a field above 7 bits */
#define GLYPHPAK_E_BAD_INK_BOX (-20) /* a glyph's ink box does not lie inside its cell */
#define GLYPHPAK_E_GLYPH_TOO_LARGE (-21) /* a glyph's cell passes GLYPHPAK_COMPACT_GLYPH_BYTES */
#define GLYPHPAK_E_LAST GLYPHPAK_E_GLYPH_TOO_LARGE

/* Compact blocks (glyphpak-tool export-c --compact) store each glyph's ink box with its rows
 * coded, a repeated row in one bit. A firmware that opens them is built with GLYPHPAK_COMPACT
 * defined (glyphpak_add_fonts(... COMPACT) defines it) and links glyphpak_compact.c; a glyph is
 * drawn from a cell of this many bytes on the stack, height x (width / 8 rounded up), which
 * glyphpak_open_font checks every glyph against. */
#ifndef GLYPHPAK_COMPACT_GLYPH_BYTES
#define GLYPHPAK_COMPACT_GLYPH_BYTES 1600u
#endif

/* The package and font block formats. glyphpak and glyphpak-tool take these same values from
 * this header, so the decoder and the program that writes packages cannot disagree.
 * Package: a header (1B 45, then the 32-bit payload length, the file size minus 6), 128 slots of
 * 4 bytes (slot i: the offset of font index i + 1 counted from the slot table, or 0), then the
 * font blocks, each odd-length block followed by one 00 byte. Every multi-byte field is
 * little-endian. */
#define GLYPHPAK_MAGIC_0 0x1Bu
#define GLYPHPAK_MAGIC_1 0x45u
#define GLYPHPAK_HEADER_SIZE 6u
#define GLYPHPAK_FONT_COUNT 128u /* font indexes are 1 to 128 */
#define GLYPHPAK_SLOT_SIZE 4u
#define GLYPHPAK_SLOT_TABLE_SIZE (GLYPHPAK_SLOT_SIZE * GLYPHPAK_FONT_COUNT)
#define GLYPHPAK_FILL_BYTE 0x00u
/* Font block: height, first code, last code, the width byte (the maximum width, bit 7 set for a
 * proportional font), one 16-bit offset per code of the range (0 for a code not drawn), then the
 * glyph records (width, bytes per row, the rows). Offsets count from the block's first byte. */
#define GLYPHPAK_MAX_BLOCK_SIZE 65536u
#define GLYPHPAK_FONT_HEADER_SIZE 4u
#define GLYPHPAK_GLYPH_HEADER_SIZE 2u
#define GLYPHPAK_MAX_CODE 255u
#define GLYPHPAK_MAX_WIDTH 127u
#define GLYPHPAK_MAX_HEIGHT 100u
#define GLYPHPAK_PROPORTIONAL_BIT 0x80u
#define GLYPHPAK_MAX_WIDTH_MASK 0x7Fu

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
    bool compact;      /* a compact block: glyph rows are decoded to be drawn */
} glyphpak_font;

typedef struct glyphpak_glyph {
    uint8_t width;         /* pixels, 1 to the font's max_width */
    uint8_t bytes_per_row; /* width / 8 rounded up */
    uint8_t height;        /* the font's height */
    const uint8_t* rows;   /* height rows of bytes_per_row bytes, top row first; NULL for a
                            * glyph of a compact block until glyphpak_decode_glyph */
    uint32_t ink;          /* a compact glyph: the bit of the block where its ink box starts */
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

/* One font from its bare block, as `glyphpak-tool export-c --font` writes it (no package header
 * and no fill byte): the checks and error codes of glyphpak_find_font. Bytes after the block's
 * last glyph record are allowed and never read. On success `font` refers to `block`. A compact
 * block (export-c --compact) is checked whole the same way: every glyph's fields, ink box and
 * rows inside the block and its cell. */
int glyphpak_open_font(glyphpak_font* font, const uint8_t* block, size_t size);

/* The first byte of a compact block: no plain block starts with it (a plain block's first byte is
 * its height, 1 to 100). */
#define GLYPHPAK_COMPACT_MAGIC 0xC1u

/* What glyphpak_open_font and the glyph calls use on a compact block; in glyphpak_compact.c. */
int glyphpak_compact_open(glyphpak_font* font, const uint8_t* block, size_t size);
int glyphpak_compact_find(const glyphpak_font* font, unsigned code, glyphpak_glyph* glyph);

/* The glyph of character `code` of a font that glyphpak_find_font or glyphpak_open_font filled. */
int glyphpak_find_glyph(const glyphpak_font* font, unsigned code, glyphpak_glyph* glyph);

/* The rows of a glyph of a compact block, decoded into `cell` (at least height x bytes_per_row
 * bytes; the block's fonts need at most GLYPHPAK_COMPACT_GLYPH_BYTES), which glyph->rows then
 * points at; a glyph of a plain block is left as it is. In glyphpak_compact.c: a firmware built
 * with GLYPHPAK_COMPACT. */
void glyphpak_decode_glyph(const glyphpak_font* font, glyphpak_glyph* glyph, uint8_t* cell);

/* What the text calls use to draw a compact glyph, in glyphpak_compact.c: only its ink box, the
 * rectangle of its cell that holds its ink, is decoded and drawn. The box is a glyph of its own,
 * its width the box's columns and its height the box's rows; left and top place it in the
 * glyph's cell. */
typedef struct glyphpak_ink_box {
    glyphpak_glyph glyph;
    uint8_t width; /* the glyph's own width, as glyphpak_find_glyph gives it */
    uint8_t left, top;
    uint8_t* cell; /* where its rows are decoded, as large as glyphpak_decode_glyph needs */
} glyphpak_ink_box;

/* The glyph of `code` in a compact block, as glyphpak_find_glyph finds it, with its ink box:
 * box->glyph.height is 0 for a glyph without ink; any other box has its rows decoded into
 * box->cell, which box->glyph.rows then points at. */
int glyphpak_find_ink_box(const glyphpak_font* font, unsigned code, glyphpak_ink_box* box);

/* A text's rows of bytes into which glyphpak_find_ink_rows draws a box up to 8 columns wide that
 * lies across the width at pixel column x + left, ink set: each row a 16-bit window of two
 * framebuffer bytes, ORed in straight from the box's bits, a byte that gets no ink untouched. */
typedef struct glyphpak_ink_rows {
    uint8_t* out;            /* the framebuffer row of the font's row `skip` */
    unsigned stride, width;  /* the framebuffer's, the width narrowed to what the stride holds;
                              * width 0 where no box is drawn straight (another ink) */
    unsigned skip, count;    /* the font's rows skip to skip + count - 1 are in the framebuffer */
    const uint8_t* reversed; /* bit 7 leftmost: each byte with its bits reversed; NULL: bit 0 */
    int x;                   /* where the glyph's cell starts */
} glyphpak_ink_rows;

/* glyphpak_find_ink_box for a text in rows: a box that `rows` (unless NULL) takes is drawn there
 * instead of decoded, and box->glyph.height is 0, as for a glyph without ink. */
int glyphpak_find_ink_rows(const glyphpak_font* font, unsigned code, glyphpak_ink_box* box,
                           const glyphpak_ink_rows* rows);

/* Pixel (x, y) of a glyph: true for ink. x must be below width and y below height; pixel x of a
 * row is bit x mod 8 (bit 0 the least significant) of byte x / 8 of that row. */
static inline bool glyphpak_pixel(const glyphpak_glyph* glyph, unsigned x, unsigned y) {
    return (((unsigned)glyph->rows[y * glyph->bytes_per_row + (x >> 3)] >> (x & 7u)) & 1u) != 0;
}

/* Text layout, the same for every text call below and for glyphpak-tool's previews. Each byte of
 * `text` is one character code; `length` bytes are drawn (a 0 byte is code 0, not the end). A
 * character advances the pen by its glyph's width in a proportional font and by max_width in a
 * monospaced one, then by `spacing` before the next character. A character that has no glyph
 * (outside the range or not drawn) advances by max_width and draws nothing. */

/* The width in pixels of `text` drawn with `spacing`: the advances of its characters plus
 * spacing between them (none after the last); 0 for an empty text; at most UINT_MAX. */
unsigned glyphpak_text_width(const glyphpak_font* font, const char* text, size_t length,
                             unsigned spacing);

/* Draws `text` with its cell's top-left pixel at (x, y) (the format has no baseline): calls
 * plot(context, px, py) once for each ink pixel, left to right in each row, rows top to bottom,
 * character after character. Pixels off the display are the callback's to clip; pixels past
 * INT_MAX are not plotted (the line stops at the first character that would reach past it). */
void glyphpak_draw_text(const glyphpak_font* font, const char* text, size_t length, int x, int y,
                        unsigned spacing, void (*plot)(void* context, int x, int y), void* context);

/* ---- Text in UTF-8, and the code pages of fonts imported in one ---------------------------- */

/* Which font code each Unicode code point is. export-c writes one per font, holding only the
 * characters the font draws:
 *   - `count` code points, sorted ascending, each once: in `code_points` when all of them lie in
 *     the Basic Multilingual Plane, else in `wide_code_points` (the other pointer is NULL);
 *   - the code of code point i: codes[i], or first_code + i when `codes` is NULL (a font whose
 *     mapped characters have consecutive codes in code-point order);
 *   - a code point below `identity_below` (at most 128) that the map does not hold is its own
 *     code, so that ASCII costs no entries. */
typedef struct glyphpak_code_map {
    const uint16_t* code_points;
    const uint32_t* wide_code_points;
    const uint8_t* codes;
    uint16_t count;
    uint8_t first_code;
    uint8_t identity_below;
} glyphpak_code_map;

/* What glyphpak_next_utf8 returns for a malformed sequence: no code point has this value. */
#define GLYPHPAK_NOT_UTF8 0xFFFFFFFFu

/* The code point of the UTF-8 character at text[*at] (*at below length), *at moved past it. A
 * malformed sequence (a stray continuation byte, a bad continuation, an overlong form, a
 * surrogate, a code point past U+10FFFF, a sequence cut at `length`) gives GLYPHPAK_NOT_UTF8 and
 * moves past its longest prefix that could have begun a character, at least one byte: the same
 * characters as Python's and most decoders' U+FFFD replacement. Never reads text[length]. */
uint32_t glyphpak_next_utf8(const char* text, size_t length, size_t* at);

/* The font code (0 to 255) of a code point, or -1 when the map has none. A NULL map is Latin-1:
 * U+0000 to U+00FF are the codes 0 to 255. A code past 255 (first_code + i of a map that does
 * not hold) is none. */
int glyphpak_map_code_point(const glyphpak_code_map* map, uint32_t code_point);

/* glyphpak_text_width and glyphpak_draw_text on UTF-8 text: each character is its code point's
 * font code through `map` (NULL: Latin-1). A code point the map lacks, and each malformed
 * sequence, is one character without a glyph. */
unsigned glyphpak_text_width_utf8(const glyphpak_font* font, const char* text, size_t length,
                                  unsigned spacing, const glyphpak_code_map* map);
void glyphpak_draw_utf8(const glyphpak_font* font, const char* text, size_t length, int x, int y,
                        unsigned spacing, const glyphpak_code_map* map,
                        void (*plot)(void* context, int x, int y), void* context);

/* ---- Framebuffers: drawing a byte at a time ------------------------------------------------ */

/* How a 1-bit framebuffer holds its pixels; a set bit is a lit pixel. */
typedef enum glyphpak_layout {
    GLYPHPAK_ROWS_LSB_FIRST, /* rows of bytes, bit 0 the leftmost pixel (the package's order) */
    GLYPHPAK_ROWS_MSB_FIRST, /* rows of bytes, bit 7 the leftmost pixel */
    GLYPHPAK_PAGES           /* pages of 8 rows: a byte per column, bit 0 the top pixel */
} glyphpak_layout;

/* `stride` is the bytes of one pixel row (rows), or of one page of 8 rows (pages). The drawing
 * calls touch only pixels[0, stride x rows), rows being `height`, or height / 8 pages rounded up,
 * and of those only pixels inside width x height; a stride too small for `width` narrows the
 * framebuffer to what the stride holds. */
typedef struct glyphpak_framebuffer {
    uint8_t* pixels;
    unsigned width, height, stride;
    glyphpak_layout layout;
} glyphpak_framebuffer;

/* What an ink pixel does to its framebuffer pixel; background pixels change nothing, and a value
 * that is none of these draws nothing. */
typedef enum glyphpak_ink {
    GLYPHPAK_INK_SET,
    GLYPHPAK_INK_CLEAR,
    GLYPHPAK_INK_INVERT
} glyphpak_ink;

/* Draws text as glyphpak_draw_text lays it out, straight into a framebuffer: each glyph row is
 * shifted into place and combined with whole framebuffer bytes. Any x and y is allowed; what
 * falls outside the framebuffer is clipped. The pixels set are exactly those glyphpak_draw_text
 * would plot inside width x height.
 *
 * One call per layout: a firmware that draws in one layout calls that layout's text calls and,
 * with -ffunction-sections -Wl,--gc-sections, links that layout's blitter and no other. These
 * calls draw in their own layout and do not read fb->layout. */
void glyphpak_blit_text_rows_lsb_first(const glyphpak_font* font, const char* text, size_t length,
                                       int x, int y, unsigned spacing,
                                       const glyphpak_framebuffer* fb, glyphpak_ink ink);
void glyphpak_blit_text_rows_msb_first(const glyphpak_font* font, const char* text, size_t length,
                                       int x, int y, unsigned spacing,
                                       const glyphpak_framebuffer* fb, glyphpak_ink ink);
void glyphpak_blit_text_pages(const glyphpak_font* font, const char* text, size_t length, int x,
                              int y, unsigned spacing, const glyphpak_framebuffer* fb,
                              glyphpak_ink ink);

/* The same on UTF-8 text, characters read as glyphpak_draw_utf8 reads them. */
void glyphpak_blit_utf8_rows_lsb_first(const glyphpak_font* font, const char* text, size_t length,
                                       int x, int y, unsigned spacing, const glyphpak_code_map* map,
                                       const glyphpak_framebuffer* fb, glyphpak_ink ink);
void glyphpak_blit_utf8_rows_msb_first(const glyphpak_font* font, const char* text, size_t length,
                                       int x, int y, unsigned spacing, const glyphpak_code_map* map,
                                       const glyphpak_framebuffer* fb, glyphpak_ink ink);
void glyphpak_blit_utf8_pages(const glyphpak_font* font, const char* text, size_t length, int x,
                              int y, unsigned spacing, const glyphpak_code_map* map,
                              const glyphpak_framebuffer* fb, glyphpak_ink ink);

/* For code that picks the layout at run time: the call of fb->layout (nothing for a value that
 * is not a layout). It links all three blitters. */
void glyphpak_blit_text(const glyphpak_font* font, const char* text, size_t length, int x, int y,
                        unsigned spacing, const glyphpak_framebuffer* fb, glyphpak_ink ink);
void glyphpak_blit_utf8(const glyphpak_font* font, const char* text, size_t length, int x, int y,
                        unsigned spacing, const glyphpak_code_map* map,
                        const glyphpak_framebuffer* fb, glyphpak_ink ink);

/* One glyph with its top-left pixel at (x, y), clipped to the framebuffer, one call per layout
 * (fb->layout is not read). */
void glyphpak_blit_rows_lsb_first(const glyphpak_glyph* glyph, int x, int y,
                                  const glyphpak_framebuffer* fb, glyphpak_ink ink);
void glyphpak_blit_rows_msb_first(const glyphpak_glyph* glyph, int x, int y,
                                  const glyphpak_framebuffer* fb, glyphpak_ink ink);
void glyphpak_blit_pages(const glyphpak_glyph* glyph, int x, int y, const glyphpak_framebuffer* fb,
                         glyphpak_ink ink);

#ifdef __cplusplus
}
#endif

#endif /* GLYPHPAK_FONT_H */
