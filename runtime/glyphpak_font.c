/* glyphpak_font: reads glyphpak font packages in display software. See glyphpak_font.h. */
#include "glyphpak_font.h"

/* Package: 6-byte header (1B 45, payload length), 128 slots of 4 bytes counted from the slot
 * table, then the font blocks. Every multi-byte field is little-endian. */
#define HEADER_SIZE 6u
#define SLOT_TABLE_SIZE (4u * GLYPHPAK_FONT_COUNT)
/* Font block: height, first code, last code, width byte, then one 16-bit offset per code. */
#define FONT_HEADER_SIZE 4u
#define GLYPH_HEADER_SIZE 2u
#define MAX_HEIGHT 100u
#define MAX_BLOCK_SIZE 65536u
#define PROPORTIONAL_BIT 0x80u
#define MAX_WIDTH_MASK 0x7Fu

/* Byte by byte: right on every byte order, and never an unaligned access. */
static uint32_t get_u16(const uint8_t* in) {
    return (uint32_t)in[0] | ((uint32_t)in[1] << 8);
}

static uint32_t get_u32(const uint8_t* in) {
    return get_u16(in) | (get_u16(in + 2) << 16);
}

int glyphpak_open(glyphpak_package* package, const uint8_t* data, size_t size) {
    size_t payload;
    unsigned slot;

    package->data = data;
    package->size = 0; /* an unopened package has no fonts */
    if (size >= 2 && (data[0] != 0x1Bu || data[1] != 0x45u)) {
        return GLYPHPAK_E_BAD_MAGIC;
    }
    if (size < HEADER_SIZE) {
        return GLYPHPAK_E_TRUNCATED;
    }
    payload = size - HEADER_SIZE;
    if (get_u32(data + 2) != payload) {
        return GLYPHPAK_E_BAD_LENGTH;
    }
    if (payload < SLOT_TABLE_SIZE) {
        return GLYPHPAK_E_TRUNCATED;
    }
    for (slot = 0; slot < GLYPHPAK_FONT_COUNT; ++slot) {
        uint32_t offset = get_u32(data + HEADER_SIZE + 4u * slot);
        if (offset != 0 && ((offset & 1u) != 0 || offset < SLOT_TABLE_SIZE || offset >= payload)) {
            return GLYPHPAK_E_BAD_SLOT;
        }
    }
    package->size = size;
    return 0;
}

static const char* const error_texts[] = {
    "no error",
    "package shorter than its header and slot table",
    "not a font package (magic is not 1B 45)",
    "payload length does not match the package size",
    "slot offset odd, below 512 or past the payload",
    "font index not 1 to 128",
    "no font at this index",
    "font height not 1 to 100",
    "first character code above the last",
    "maximum width 0",
    "font block runs past the end of the package",
    "glyph offset not where the previous glyph ends",
    "glyph width 0 or above the maximum width",
    "bytes per row do not match the glyph width",
    "bits set beyond the glyph width",
    "font block larger than 65,536 bytes",
    "fill byte after an odd font block missing or not 0",
    "no glyph for this character",
};

const char* glyphpak_error_text(int code) {
    if (code > 0 || code < GLYPHPAK_E_NO_GLYPH) {
        return "unknown error";
    }
    return error_texts[-code];
}

/* Walks the glyph records in code order; each must start where the previous one ended (the
 * first at the end of the offset table) and lie inside `available` bytes. Returns 0 and the
 * block's size in *end, or the first fault. */
static int check_glyphs(const uint8_t* block, size_t available, uint32_t* end) {
    uint32_t height = block[0];
    uint32_t max_width = block[3] & MAX_WIDTH_MASK;
    uint32_t count = (uint32_t)block[2] - block[1] + 1u;
    uint32_t at = FONT_HEADER_SIZE + 2u * count;
    uint32_t i;

    if (at > available) {
        return GLYPHPAK_E_BLOCK_TRUNCATED;
    }
    for (i = 0; i < count; ++i) {
        uint32_t offset = get_u16(block + FONT_HEADER_SIZE + 2u * i);
        uint32_t width, row_bytes, rows;
        if (offset == 0) {
            continue;
        }
        if (offset != at) {
            return GLYPHPAK_E_BAD_GLYPH_OFFSET;
        }
        if (at + GLYPH_HEADER_SIZE > MAX_BLOCK_SIZE) {
            return GLYPHPAK_E_BLOCK_TOO_LARGE;
        }
        if (at + GLYPH_HEADER_SIZE > available) {
            return GLYPHPAK_E_BLOCK_TRUNCATED;
        }
        width = block[at];
        row_bytes = block[at + 1];
        if (width == 0 || width > max_width) {
            return GLYPHPAK_E_BAD_GLYPH_WIDTH;
        }
        if (row_bytes != ((width - 1u) >> 3) + 1u) {
            return GLYPHPAK_E_BAD_ROW_BYTES;
        }
        rows = at + GLYPH_HEADER_SIZE;
        at = rows + height * row_bytes;
        if (at > MAX_BLOCK_SIZE) {
            return GLYPHPAK_E_BLOCK_TOO_LARGE;
        }
        if (at > available) {
            return GLYPHPAK_E_BLOCK_TRUNCATED;
        }
        /* Pixels beyond the width can only be in the last byte of a row. */
        if ((width & 7u) != 0) {
            for (rows += row_bytes - 1u; rows < at; rows += row_bytes) {
                if ((block[rows] >> (width & 7u)) != 0) {
                    return GLYPHPAK_E_STRAY_BITS;
                }
            }
        }
    }
    *end = at;
    return 0;
}

int glyphpak_find_font(const glyphpak_package* package, unsigned index, glyphpak_font* font) {
    const uint8_t* block;
    size_t available;
    uint32_t offset, end = 0;
    int status;

    if (index - 1u >= GLYPHPAK_FONT_COUNT) {
        return GLYPHPAK_E_BAD_INDEX;
    }
    if (package->size == 0) {
        return GLYPHPAK_E_NO_FONT;
    }
    offset = get_u32(package->data + HEADER_SIZE + 4u * (index - 1u));
    if (offset == 0) {
        return GLYPHPAK_E_NO_FONT;
    }
    /* glyphpak_open saw the offset inside the payload: at least one byte is there. */
    block = package->data + HEADER_SIZE + offset;
    available = package->size - HEADER_SIZE - offset;
    if (available < FONT_HEADER_SIZE) {
        return GLYPHPAK_E_BLOCK_TRUNCATED;
    }
    if (block[0] == 0 || block[0] > MAX_HEIGHT) {
        return GLYPHPAK_E_BAD_HEIGHT;
    }
    if (block[1] > block[2]) {
        return GLYPHPAK_E_BAD_RANGE;
    }
    if ((block[3] & MAX_WIDTH_MASK) == 0) {
        return GLYPHPAK_E_BAD_MAX_WIDTH;
    }
    status = check_glyphs(block, available, &end);
    if (status != 0) {
        return status;
    }
    if ((end & 1u) != 0 && (end >= available || block[end] != 0)) {
        return GLYPHPAK_E_BAD_FILL;
    }
    font->block = block;
    font->height = block[0];
    font->first = block[1];
    font->last = block[2];
    font->max_width = (uint8_t)(block[3] & MAX_WIDTH_MASK);
    font->proportional = (block[3] & PROPORTIONAL_BIT) != 0;
    return 0;
}

int glyphpak_find_glyph(const glyphpak_font* font, unsigned code, glyphpak_glyph* glyph) {
    uint32_t offset;
    const uint8_t* record;

    if (code < font->first || code > font->last) {
        return GLYPHPAK_E_NO_GLYPH;
    }
    offset = get_u16(font->block + FONT_HEADER_SIZE + 2u * (code - font->first));
    if (offset == 0) {
        return GLYPHPAK_E_NO_GLYPH;
    }
    record = font->block + offset;
    glyph->width = record[0];
    glyph->bytes_per_row = record[1];
    glyph->height = font->height;
    glyph->rows = record + GLYPH_HEADER_SIZE;
    return 0;
}

/* The pen's advance for one character; `glyph` is NULL for a character without a glyph. */
static unsigned advance(const glyphpak_font* font, const glyphpak_glyph* glyph) {
    return glyph != NULL && font->proportional ? glyph->width : font->max_width;
}

unsigned glyphpak_text_width(const glyphpak_font* font, const char* text, size_t length,
                             unsigned spacing) {
    unsigned width = 0;
    size_t i;

    for (i = 0; i < length; ++i) {
        glyphpak_glyph glyph;
        int found = glyphpak_find_glyph(font, (unsigned char)text[i], &glyph) == 0;
        width += advance(font, found ? &glyph : NULL) + (i > 0 ? spacing : 0u);
    }
    return width;
}

void glyphpak_draw_text(const glyphpak_font* font, const char* text, size_t length, int x, int y,
                        unsigned spacing, void (*plot)(void* context, int x, int y),
                        void* context) {
    /* Unsigned arithmetic: a pen that runs past INT_MAX wraps instead of overflowing. */
    unsigned pen = (unsigned)x;
    size_t i;

    for (i = 0; i < length; ++i) {
        glyphpak_glyph glyph;
        unsigned row, column;
        if (glyphpak_find_glyph(font, (unsigned char)text[i], &glyph) != 0) {
            pen += advance(font, NULL) + spacing;
            continue;
        }
        for (row = 0; row < glyph.height; ++row) {
            for (column = 0; column < glyph.width; ++column) {
                if (glyphpak_pixel(&glyph, column, row)) {
                    plot(context, (int)(pen + column), (int)((unsigned)y + row));
                }
            }
        }
        pen += advance(font, &glyph) + spacing;
    }
}
