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
#define MAX_HEIGHT 100u
#define PROPORTIONAL_BIT 0x80u
#define MAX_WIDTH_MASK 0x7Fu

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
    if (width == 0 || width > (block[4] & MAX_WIDTH_MASK)) {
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
    if (block[1] == 0 || block[1] > MAX_HEIGHT) {
        return GLYPHPAK_E_BAD_HEIGHT;
    }
    if (block[2] > block[3]) {
        return GLYPHPAK_E_BAD_RANGE;
    }
    if ((block[4] & MAX_WIDTH_MASK) == 0) {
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
    font->max_width = (uint8_t)(block[4] & MAX_WIDTH_MASK);
    font->proportional = (block[4] & PROPORTIONAL_BIT) != 0;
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
