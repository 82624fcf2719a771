/* glyphpak_compact: the decoder of compact font blocks (glyphpak-tool export-c --compact), for a
 * firmware built with GLYPHPAK_COMPACT; one that is not never calls into this file, so that
 * --gc-sections leaves it out. See glyphpak_font.h and the formats page for the layout:
 *
 *   0   C1, the mark of a compact block
 *   1   height, first code, last code, width byte: as a plain block's bytes 0 to 3
 *   5   offset unit u (0 to 3): a glyph's offset counts units of 2^u bits
 *   6   five fields, each a base byte and a bit count (0 to 7): width, rows, left, top, columns
 *   16  2 x N offsets, little-endian, from the start of the glyph bits; FFFF: no glyph
 *   16 + 2N  the glyph bits, bit 0 of each byte first
 *
 * A glyph: its width, its ink box's rows (0: no ink, nothing follows), the box's left column,
 * top row and columns, each field its base plus its bit count's bits; then the box's first row,
 * `columns` bits, pixel 0 first, and each further row as one bit, 1 for the row above again,
 * or 0 followed by its `columns` bits. */
#include "glyphpak_font.h"

#define COMPACT_HEADER_SIZE 16u
#define UNIT_POSITION 5u
#define FIELDS_POSITION 6u
#define MAX_UNIT 3u
#define MAX_FIELD_BITS 7u
#define NO_GLYPH_OFFSET 0xFFFFu

/* As glyphpak_font.c has them: each file builds on its own. */
#if defined(__GNUC__)
#define GLYPHPAK_ALWAYS_INLINE __attribute__((always_inline))
#define GLYPHPAK_NOINLINE __attribute__((noinline))
#else
#define GLYPHPAK_ALWAYS_INLINE
#define GLYPHPAK_NOINLINE
#endif

enum { WIDTH_FIELD, ROWS_FIELD, LEFT_FIELD, TOP_FIELD, COLUMNS_FIELD, FIELD_COUNT };

/* The glyph bits from a bit on, bit 0 of each byte first. */
typedef struct bit_reader {
    const uint8_t* bits;
    uint32_t at;
} bit_reader;

/* n (0 to 8) bits; reads only the bytes that hold them. */
static unsigned read_bits(bit_reader* r, unsigned n) {
    unsigned byte, shift, value;
    if (n == 0) {
        return 0;
    }
    byte = (unsigned)(r->at >> 3);
    shift = (unsigned)(r->at & 7u);
    value = (unsigned)r->bits[byte] >> shift;
    if (shift + n > 8u) {
        value |= (unsigned)r->bits[byte + 1u] << (8u - shift);
    }
    r->at += n;
    return value & ((1u << n) - 1u);
}

static unsigned read_field(const uint8_t* block, unsigned field, bit_reader* r) {
    return block[FIELDS_POSITION + 2u * field] +
           read_bits(r, block[FIELDS_POSITION + 2u * field + 1u]);
}

static uint32_t table_entry(const uint8_t* block, unsigned i) {
    const uint8_t* at = block + COMPACT_HEADER_SIZE + 2u * i;
    return (uint32_t)at[0] | ((uint32_t)at[1] << 8);
}

/* A glyph's ink box. */
typedef struct ink_box {
    unsigned rows, left, top, columns;
} ink_box;

static ink_box read_box(const uint8_t* block, bit_reader* r) {
    ink_box box = {0, 0, 0, 0};
    box.rows = read_field(block, ROWS_FIELD, r);
    if (box.rows != 0) {
        box.left = read_field(block, LEFT_FIELD, r);
        box.top = read_field(block, TOP_FIELD, r);
        box.columns = read_field(block, COLUMNS_FIELD, r);
    }
    return box;
}

/* The bits a glyph takes from its rows field on, walked as the decoder walks them; false when
 * they pass `limit`. */
static bool rows_fit(bit_reader* r, ink_box box, uint32_t limit) {
    unsigned row;
    uint32_t row_bits = box.columns;
    if (r->at + row_bits > limit) {
        return false;
    }
    r->at += row_bits;
    for (row = 1; row < box.rows; ++row) {
        if (r->at + 1u > limit) {
            return false;
        }
        if (read_bits(r, 1) == 0) {
            if (r->at + row_bits > limit) {
                return false;
            }
            r->at += row_bits;
        }
    }
    return true;
}

static unsigned field_bits(const uint8_t* block, unsigned field) {
    return block[FIELDS_POSITION + 2u * field + 1u];
}

/* Every field of one glyph inside its bounds and every bit inside the block. */
static int check_glyph(const uint8_t* block, bit_reader* r, uint32_t limit) {
    unsigned width;
    ink_box box = {0, 0, 0, 0};
    if (r->at + field_bits(block, WIDTH_FIELD) + field_bits(block, ROWS_FIELD) > limit) {
        return GLYPHPAK_E_BLOCK_TRUNCATED;
    }
    width = read_field(block, WIDTH_FIELD, r);
    if (width == 0 || width > (block[4] & GLYPHPAK_MAX_WIDTH_MASK)) {
        return GLYPHPAK_E_BAD_GLYPH_WIDTH;
    }
    if ((unsigned)block[1] * (((width - 1u) >> 3) + 1u) > GLYPHPAK_COMPACT_GLYPH_BYTES) {
        return GLYPHPAK_E_GLYPH_TOO_LARGE;
    }
    box.rows = read_field(block, ROWS_FIELD, r);
    if (box.rows == 0) {
        return 0;
    }
    if (r->at + field_bits(block, LEFT_FIELD) + field_bits(block, TOP_FIELD) +
            field_bits(block, COLUMNS_FIELD) >
        limit) {
        return GLYPHPAK_E_BLOCK_TRUNCATED;
    }
    box.left = read_field(block, LEFT_FIELD, r);
    box.top = read_field(block, TOP_FIELD, r);
    box.columns = read_field(block, COLUMNS_FIELD, r);
    if (box.columns == 0 || box.left + box.columns > width || box.top + box.rows > block[1]) {
        return GLYPHPAK_E_BAD_INK_BOX;
    }
    return rows_fit(r, box, limit) ? 0 : GLYPHPAK_E_BLOCK_TRUNCATED;
}

int glyphpak_compact_open(glyphpak_font* font, const uint8_t* block, size_t size) {
    unsigned count, i, unit;
    uint32_t limit;
    size_t data;

    if (size < COMPACT_HEADER_SIZE) {
        return GLYPHPAK_E_BLOCK_TRUNCATED;
    }
    if (block[1] == 0 || block[1] > GLYPHPAK_MAX_HEIGHT) {
        return GLYPHPAK_E_BAD_HEIGHT;
    }
    if (block[2] > block[3]) {
        return GLYPHPAK_E_BAD_RANGE;
    }
    if ((block[4] & GLYPHPAK_MAX_WIDTH_MASK) == 0) {
        return GLYPHPAK_E_BAD_MAX_WIDTH;
    }
    unit = block[UNIT_POSITION];
    if (unit > MAX_UNIT) {
        return GLYPHPAK_E_BAD_COMPACT;
    }
    for (i = 0; i < FIELD_COUNT; ++i) {
        if (block[FIELDS_POSITION + 2u * i + 1u] > MAX_FIELD_BITS) {
            return GLYPHPAK_E_BAD_COMPACT;
        }
    }
    count = (unsigned)block[3] - block[2] + 1u;
    data = COMPACT_HEADER_SIZE + 2u * (size_t)count;
    if (data > size) {
        return GLYPHPAK_E_BLOCK_TRUNCATED;
    }
    /* Glyphs start within 65,535 units of 8 bits, and none is longer than 13,000 bits: the
     * bits past 1 MiB are never read, and the count of the others fits 32 bits. */
    limit = size - data > 0x100000u ? 0x100000u * 8u : (uint32_t)(size - data) * 8u;
    for (i = 0; i < count; ++i) {
        uint32_t entry = table_entry(block, i);
        bit_reader r;
        int status;
        if (entry == NO_GLYPH_OFFSET) {
            continue;
        }
        r.bits = block + data;
        r.at = entry << unit;
        if (r.at > limit) {
            return GLYPHPAK_E_BLOCK_TRUNCATED;
        }
        status = check_glyph(block, &r, limit);
        if (status != 0) {
            return status;
        }
    }
    font->block = block;
    font->height = block[1];
    font->first = block[2];
    font->last = block[3];
    font->max_width = (uint8_t)(block[4] & GLYPHPAK_MAX_WIDTH_MASK);
    font->proportional = (block[4] & GLYPHPAK_PROPORTIONAL_BIT) != 0;
    font->compact = true;
    return 0;
}

int glyphpak_compact_find(const glyphpak_font* font, unsigned code, glyphpak_glyph* glyph) {
    const uint8_t* block = font->block;
    unsigned count = (unsigned)(font->last - font->first) + 1u;
    uint32_t entry;
    bit_reader r;

    code -= font->first; /* below the range: wraps past the last */
    if (code >= count) {
        return GLYPHPAK_E_NO_GLYPH;
    }
    entry = table_entry(block, code);
    if (entry == NO_GLYPH_OFFSET) {
        return GLYPHPAK_E_NO_GLYPH;
    }
    r.bits = block + COMPACT_HEADER_SIZE + 2u * count;
    r.at = entry << block[UNIT_POSITION];
    glyph->width = (uint8_t)read_field(block, WIDTH_FIELD, &r);
    glyph->bytes_per_row = (uint8_t)(((glyph->width - 1u) >> 3) + 1u);
    glyph->height = font->height;
    glyph->rows = NULL;
    glyph->ink = r.at;
    return 0;
}

/* `columns` bits into a cleared row from pixel `left` on. */
static void put_row(uint8_t* row, unsigned left, unsigned columns, bit_reader* r) {
    unsigned done;
    for (done = 0; done < columns; done += 8u) {
        unsigned n = columns - done < 8u ? columns - done : 8u;
        unsigned value = read_bits(r, n), column = left + done, shift = column & 7u;
        row[column >> 3] = (uint8_t)(row[column >> 3] | (value << shift));
        if (shift + n > 8u) {
            row[(column >> 3) + 1u] = (uint8_t)(row[(column >> 3) + 1u] | (value >> (8u - shift)));
        }
    }
}

void glyphpak_decode_glyph(const glyphpak_font* font, glyphpak_glyph* glyph, uint8_t* cell) {
    const uint8_t* block = font->block;
    unsigned bytes = (unsigned)glyph->height * glyph->bytes_per_row, i, row;
    bit_reader r;
    ink_box box;
    uint8_t* out;

    if (!font->compact) {
        return;
    }
    for (i = 0; i < bytes; ++i) {
        cell[i] = 0;
    }
    glyph->rows = cell;
    r.bits = block + COMPACT_HEADER_SIZE + 2u * ((unsigned)(font->last - font->first) + 1u);
    r.at = glyph->ink;
    box = read_box(block, &r);
    if (box.rows == 0) {
        return;
    }
    out = cell + box.top * glyph->bytes_per_row;
    put_row(out, box.left, box.columns, &r);
    for (row = 1; row < box.rows; ++row) {
        uint8_t* above = out;
        out += glyph->bytes_per_row;
        if (read_bits(&r, 1) != 0) {
            for (i = 0; i < glyph->bytes_per_row; ++i) {
                out[i] = above[i];
            }
        } else {
            put_row(out, box.left, box.columns, &r);
        }
    }
}

/* The glyph bits in order from a bit on, for the rows of a box drawn in a text: the bits of the
 * last byte read that are not yet taken are kept in `window`, and a byte is read only when its
 * bits are needed, so that nothing past a glyph's last bit is touched. */
typedef struct bit_stream {
    const uint8_t* next;
    uint32_t window;
    unsigned count;
} bit_stream;

static GLYPHPAK_ALWAYS_INLINE inline void start_stream(bit_stream* s, const uint8_t* bits,
                                                       uint32_t at) {
    s->next = bits + (at >> 3);
    s->window = 0;
    s->count = 0;
    if ((at & 7u) != 0) { /* the byte holds bits before `at`: it is inside the block */
        s->window = (uint32_t)*s->next++ >> (at & 7u);
        s->count = 8u - (at & 7u);
    }
}

/* n (0 to 8) bits. */
static GLYPHPAK_ALWAYS_INLINE inline unsigned stream_bits(bit_stream* s, unsigned n) {
    unsigned value;
    if (s->count < n) {
        s->window |= (uint32_t)*s->next++ << s->count;
        s->count += 8u;
    }
    value = (unsigned)s->window & ((1u << n) - 1u);
    s->window >>= n;
    s->count -= n;
    return value;
}

/* A field from the stream, its bits read only when it has some: most fields of a font have
 * none. */
static GLYPHPAK_ALWAYS_INLINE inline unsigned stream_field(const uint8_t* block, unsigned field,
                                                           bit_stream* s) {
    unsigned value = block[FIELDS_POSITION + 2u * field], n = field_bits(block, field);
    return n == 0 ? value : value + stream_bits(s, n);
}

/* A box's rows one after another, each row that repeats the one above copied from it. The
 * stream is held in locals, with fewer than 8 bits held between reads: each whole byte of a row
 * takes the next byte of the stream, and its last pixels the window's low bits, taken without
 * a mask. */
static GLYPHPAK_NOINLINE void put_rows(uint8_t* out, unsigned rows, unsigned columns,
                                       bit_stream s) {
    const uint8_t* next = s.next;
    uint32_t window = s.window;
    unsigned held = s.count, whole = columns >> 3, rest_bits = columns & 7u, i;
    unsigned bytes = whole + (rest_bits != 0 ? 1u : 0u);
    const uint8_t* end = out + (size_t)rows * bytes;
    for (;;) {
        for (i = 0; i < whole; ++i) { /* a row of its own */
            window |= (uint32_t)*next++ << held;
            out[i] = (uint8_t)window;
            window >>= 8;
        }
        if (rest_bits != 0) {
            uint32_t rest;
            if (held < rest_bits) {
                window |= (uint32_t)*next++ << held;
                held += 8u;
            }
            rest = window >> rest_bits;
            out[whole] = (uint8_t)(window ^ (rest << rest_bits));
            window = rest;
            held -= rest_bits;
        }
        for (;;) { /* each further row's bit: 1 for the row above again */
            const uint8_t* above = out;
            out += bytes;
            if (out == end) {
                return;
            }
            if (held == 0) {
                window = *next++;
                held = 8u;
            }
            --held;
            if ((uint32_t)(window << 31) == 0) {
                window >>= 1;
                break;
            }
            window >>= 1;
            for (i = 0; i < bytes; ++i) {
                out[i] = above[i];
            }
        }
    }
}

/* A row of up to 8 pixels as the 16-bit window of its two framebuffer bytes, shifted to its
 * bit, the first byte low (bit 0 leftmost) or high (bit 7 leftmost), as the blits' narrow rows
 * are. */
static GLYPHPAK_ALWAYS_INLINE inline unsigned row_window(unsigned row, unsigned shift,
                                                         const uint8_t* reversed) {
    return reversed != NULL ? ((unsigned)reversed[row] << 8) >> shift : row << shift;
}

/* ORs the rows of a narrow box into the framebuffer, from `row` (the stream at the bit after
 * it) to the one at `last`, `at` the first of the first row's two bytes. Inlined once for each
 * bit order, each loop keeping what it holds in registers. */
static GLYPHPAK_ALWAYS_INLINE inline void or_rows(bit_stream* s, unsigned row, unsigned columns,
                                                  uint8_t* at, const uint8_t* last, unsigned stride,
                                                  unsigned shift, const uint8_t* reversed) {
    const uint8_t* next = s->next;
    uint32_t window = s->window;
    unsigned held = s->count, bits = row_window(row, shift, reversed);
    for (;;) {
        /* bits has 16 bits: its high byte needs no mask, and its low byte is tested by a
         * shift, which needs no constant in a register. */
        uint32_t low = (uint32_t)bits << 24;
        if (reversed != NULL ? (bits >> 8) != 0 : low != 0) {
            at[0] = (uint8_t)(at[0] | (reversed != NULL ? bits >> 8 : bits));
        }
        if (reversed != NULL ? low != 0 : (bits >> 8) != 0) {
            at[1] = (uint8_t)(at[1] | (reversed != NULL ? bits : bits >> 8));
        }
        if (at == last) {
            return; /* before the pointer passes the framebuffer */
        }
        at += stride;
        if (held == 0) {
            window = *next++;
            held = 8u;
        }
        --held;
        if ((uint32_t)(window << 31) == 0) { /* a row of its own, not the one above again */
            uint32_t rest;
            window >>= 1;
            if (held < columns) {
                window |= (uint32_t)*next++ << held;
                held += 8u;
            }
            rest = window >> columns;
            bits = row_window(window ^ (rest << columns), shift, reversed);
            window = rest;
            held -= columns;
        } else {
            window >>= 1;
        }
    }
}

/* Rows first to end - 1 of a narrow box, the stream at its first row, into the text's rows
 * from pixel column `column`; `top` is the box's top row in the cell. */
static GLYPHPAK_ALWAYS_INLINE inline void set_narrow_box(bit_stream* s, unsigned columns,
                                                         unsigned top, unsigned first, unsigned end,
                                                         unsigned column,
                                                         const glyphpak_ink_rows* to) {
    unsigned row = stream_bits(s, columns), k;
    uint8_t* at = to->out + (size_t)(top + first - to->skip) * to->stride + (column >> 3);
    const uint8_t* last = at + (size_t)(end - first - 1u) * to->stride;
    for (k = 0; k < first; ++k) { /* rows above the framebuffer */
        if (stream_bits(s, 1) == 0) {
            row = stream_bits(s, columns);
        }
    }
    if (to->reversed == NULL) {
        or_rows(s, row, columns, at, last, to->stride, column & 7u, NULL);
    } else {
        or_rows(s, row, columns, at, last, to->stride, column & 7u, to->reversed);
    }
}

/* A glyph's width and ink box fields, read in one pass of the stream into locals (this is
 * inlined where a text finds its glyphs), the stream then at the box's first row; *height 0:
 * no ink. */
static GLYPHPAK_ALWAYS_INLINE inline int read_ink_box(const glyphpak_font* font, unsigned code,
                                                      unsigned* width, unsigned* height,
                                                      unsigned* left, unsigned* top,
                                                      unsigned* columns, bit_stream* s) {
    const uint8_t* block = font->block;
    unsigned count = (unsigned)(font->last - font->first) + 1u;
    uint32_t entry;

    code -= font->first; /* below the range: wraps past the last */
    if (code >= count) {
        return GLYPHPAK_E_NO_GLYPH;
    }
    entry = table_entry(block, code);
    if (entry == NO_GLYPH_OFFSET) {
        return GLYPHPAK_E_NO_GLYPH;
    }
    start_stream(s, block + COMPACT_HEADER_SIZE + 2u * count, entry << block[UNIT_POSITION]);
    *width = stream_field(block, WIDTH_FIELD, s);
    *height = stream_field(block, ROWS_FIELD, s);
    if (*height != 0) {
        *left = stream_field(block, LEFT_FIELD, s);
        *top = stream_field(block, TOP_FIELD, s);
        *columns = stream_field(block, COLUMNS_FIELD, s);
    }
    return 0;
}

/* The box's rows decoded into its cell, the box filled in. */
static void decode_ink_box(glyphpak_ink_box* box, unsigned height, unsigned columns, bit_stream s) {
    put_rows(box->cell, height, columns, s);
    box->glyph.width = (uint8_t)columns;
    box->glyph.bytes_per_row = (uint8_t)(((columns - 1u) >> 3) + 1u);
    box->glyph.height = (uint8_t)height;
    box->glyph.rows = box->cell;
}

int glyphpak_find_ink_box(const glyphpak_font* font, unsigned code, glyphpak_ink_box* box) {
    unsigned width, height, left = 0, top = 0, columns = 0;
    bit_stream s;
    int status = read_ink_box(font, code, &width, &height, &left, &top, &columns, &s);
    if (status != 0) {
        return status;
    }
    box->width = (uint8_t)width;
    box->glyph.height = 0;
    box->left = (uint8_t)left;
    box->top = (uint8_t)top;
    if (height != 0) {
        decode_ink_box(box, height, columns, s);
    }
    return 0;
}

int glyphpak_find_ink_rows(const glyphpak_font* font, unsigned code, glyphpak_ink_box* box,
                           const glyphpak_ink_rows* rows) {
    unsigned width, height, left = 0, top = 0, columns = 0;
    bit_stream s;
    int status = read_ink_box(font, code, &width, &height, &left, &top, &columns, &s);
    if (status != 0) {
        return status;
    }
    box->width = (uint8_t)width;
    box->glyph.height = 0;
    if (height == 0) {
        return 0;
    }
    if (rows != NULL && columns <= 8u) {
        unsigned column = (unsigned)rows->x + left; /* wrapped past the width when left of 0 */
        if (columns <= rows->width && column <= rows->width - columns) {
            /* The box's rows first to end - 1 are in the framebuffer. */
            unsigned first = top < rows->skip ? rows->skip - top : 0u;
            unsigned end =
                top + height < rows->skip + rows->count ? height : rows->skip + rows->count - top;
            if (top < rows->skip + rows->count && first < end) {
                set_narrow_box(&s, columns, top, first, end, column, rows);
            }
            return 0;
        }
    }
    box->left = (uint8_t)left;
    box->top = (uint8_t)top;
    decode_ink_box(box, height, columns, s);
    return 0;
}
