/* glyphpak_font: reads glyphpak font packages in display software. See glyphpak_font.h. */
#include "glyphpak_font.h"

#if defined(__GNUC__)
#define GLYPHPAK_ALWAYS_INLINE __attribute__((always_inline))
#define GLYPHPAK_NOINLINE __attribute__((noinline))
#else
#define GLYPHPAK_ALWAYS_INLINE
#define GLYPHPAK_NOINLINE
#endif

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
    if (size >= 2 && (data[0] != GLYPHPAK_MAGIC_0 || data[1] != GLYPHPAK_MAGIC_1)) {
        return GLYPHPAK_E_BAD_MAGIC;
    }
    if (size < GLYPHPAK_HEADER_SIZE) {
        return GLYPHPAK_E_TRUNCATED;
    }
    payload = size - GLYPHPAK_HEADER_SIZE;
    if (get_u32(data + 2) != payload) {
        return GLYPHPAK_E_BAD_LENGTH;
    }
    if (payload < GLYPHPAK_SLOT_TABLE_SIZE) {
        return GLYPHPAK_E_TRUNCATED;
    }
    for (slot = 0; slot < GLYPHPAK_FONT_COUNT; ++slot) {
        uint32_t offset = get_u32(data + GLYPHPAK_HEADER_SIZE + GLYPHPAK_SLOT_SIZE * slot);
        if (offset != 0 &&
            ((offset & 1u) != 0 || offset < GLYPHPAK_SLOT_TABLE_SIZE || offset >= payload)) {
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
    "a compact block, and the decoder was built without GLYPHPAK_COMPACT",
    "compact block's offset unit above 3 or a field wider than 7 bits",
    "a glyph's ink box does not lie inside its cell",
    "a glyph's cell is larger than GLYPHPAK_COMPACT_GLYPH_BYTES",
};

const char* glyphpak_error_text(int code) {
    if (code > 0 || code < GLYPHPAK_E_LAST) {
        return "unknown error";
    }
    return error_texts[-code];
}

/* Walks the glyph records in code order; each must start where the previous one ended (the
 * first at the end of the offset table) and lie inside `available` bytes. Returns 0 and the
 * block's size in *end, or the first fault. */
static int check_glyphs(const uint8_t* block, size_t available, uint32_t* end) {
    uint32_t height = block[0], max_width = block[3] & GLYPHPAK_MAX_WIDTH_MASK;
    uint32_t at = GLYPHPAK_FONT_HEADER_SIZE + 2u * ((uint32_t)block[2] - block[1] + 1u);
    uint32_t limit = GLYPHPAK_MAX_BLOCK_SIZE;
    const uint8_t *entry = block + GLYPHPAK_FONT_HEADER_SIZE, *table_end = block + at;

    /* A record past `limit` ends the walk: one test after it tells a block past 65,536 bytes
     * from one past the bytes there are. */
    if (available < limit) {
        limit = (uint32_t)available;
    }
    for (; at <= limit && entry < table_end; entry += 2) {
        uint32_t offset = get_u16(entry), width, row_bytes, rows;
        if (offset == 0) {
            continue;
        }
        if (offset != at) {
            return GLYPHPAK_E_BAD_GLYPH_OFFSET;
        }
        at += GLYPHPAK_GLYPH_HEADER_SIZE;
        if (at > limit) {
            break;
        }
        width = block[at - 2u];
        row_bytes = block[at - 1u];
        if (width - 1u >= max_width) { /* 0 wraps */
            return GLYPHPAK_E_BAD_GLYPH_WIDTH;
        }
        if (row_bytes != ((width - 1u) >> 3) + 1u) {
            return GLYPHPAK_E_BAD_ROW_BYTES;
        }
        rows = at;
        at += height * row_bytes;
        /* Pixels beyond the width can only be in the last byte of a row. */
        if ((width & 7u) != 0 && at <= limit) {
            for (rows += row_bytes - 1u; rows < at; rows += row_bytes) {
                if ((block[rows] >> (width & 7u)) != 0) {
                    return GLYPHPAK_E_STRAY_BITS;
                }
            }
        }
    }
    if (at > limit) {
        return at > GLYPHPAK_MAX_BLOCK_SIZE ? GLYPHPAK_E_BLOCK_TOO_LARGE
                                            : GLYPHPAK_E_BLOCK_TRUNCATED;
    }
    *end = at;
    return 0;
}

/* The checks of a font block that both glyphpak_find_font and glyphpak_open_font make:
 * `available` bytes from `block` on are there; with `fill` (a block in a package), an odd block
 * is followed by the fill byte. Fills `font` only if the block passes. */
static int check_block(const uint8_t* block, size_t available, bool fill, glyphpak_font* font) {
    uint32_t end = 0;
    int status;

    if (available < GLYPHPAK_FONT_HEADER_SIZE) {
        return GLYPHPAK_E_BLOCK_TRUNCATED;
    }
    if (block[0] == 0 || block[0] > GLYPHPAK_MAX_HEIGHT) {
        return GLYPHPAK_E_BAD_HEIGHT;
    }
    if (block[1] > block[2]) {
        return GLYPHPAK_E_BAD_RANGE;
    }
    if ((block[3] & GLYPHPAK_MAX_WIDTH_MASK) == 0) {
        return GLYPHPAK_E_BAD_MAX_WIDTH;
    }
    status = check_glyphs(block, available, &end);
    if (status != 0) {
        return status;
    }
    if (fill && (end & 1u) != 0 && (end >= available || block[end] != GLYPHPAK_FILL_BYTE)) {
        return GLYPHPAK_E_BAD_FILL;
    }
    font->block = block;
    font->height = block[0];
    font->first = block[1];
    font->last = block[2];
    font->max_width = (uint8_t)(block[3] & GLYPHPAK_MAX_WIDTH_MASK);
    font->proportional = (block[3] & GLYPHPAK_PROPORTIONAL_BIT) != 0;
    font->compact = false;
    return 0;
}

int glyphpak_find_font(const glyphpak_package* package, unsigned index, glyphpak_font* font) {
    uint32_t offset;

    if (index - 1u >= GLYPHPAK_FONT_COUNT) {
        return GLYPHPAK_E_BAD_INDEX;
    }
    if (package->size == 0) {
        return GLYPHPAK_E_NO_FONT;
    }
    offset = get_u32(package->data + GLYPHPAK_HEADER_SIZE + GLYPHPAK_SLOT_SIZE * (index - 1u));
    if (offset == 0) {
        return GLYPHPAK_E_NO_FONT;
    }
    /* glyphpak_open saw the offset inside the payload: at least one byte is there. */
    return check_block(package->data + GLYPHPAK_HEADER_SIZE + offset,
                       package->size - GLYPHPAK_HEADER_SIZE - offset, true, font);
}

int glyphpak_open_font(glyphpak_font* font, const uint8_t* block, size_t size) {
    if (size > 0 && block[0] == GLYPHPAK_COMPACT_MAGIC) {
#ifdef GLYPHPAK_COMPACT
        return glyphpak_compact_open(font, block, size);
#else
        return GLYPHPAK_E_NO_COMPACT;
#endif
    }
    return check_block(block, size, false, font);
}

/* glyphpak_find_glyph, inlined into the blits' text loops. */
static GLYPHPAK_ALWAYS_INLINE inline int find_glyph(const glyphpak_font* font, unsigned code,
                                                    glyphpak_glyph* glyph) {
    uint32_t offset;
    const uint8_t* record;

#ifdef GLYPHPAK_COMPACT
    if (font->compact) {
        return glyphpak_compact_find(font, code, glyph);
    }
#endif
    code -= font->first; /* below the range: wraps past the last */
    if (code > (unsigned)(font->last - font->first)) {
        return GLYPHPAK_E_NO_GLYPH;
    }
    offset = get_u16(font->block + GLYPHPAK_FONT_HEADER_SIZE + 2u * code);
    if (offset == 0) {
        return GLYPHPAK_E_NO_GLYPH;
    }
    record = font->block + offset;
    glyph->width = record[0];
    glyph->bytes_per_row = record[1];
    glyph->height = font->height;
    glyph->rows = record + GLYPHPAK_GLYPH_HEADER_SIZE;
    return 0;
}

int glyphpak_find_glyph(const glyphpak_font* font, unsigned code, glyphpak_glyph* glyph) {
    return find_glyph(font, code, glyph);
}

/* ---- Reading text: one font code per character ---------------------------------------------- */

/* A code no font has: a character without a glyph. */
#define NO_CODE 256u

typedef struct text_reader {
    const char* text;
    size_t length, at;
    const glyphpak_code_map* map;
} text_reader;

/* Reads the next character of a text whose reader->at is below its length. */
typedef unsigned next_code_fn(text_reader* reader);

static GLYPHPAK_ALWAYS_INLINE inline unsigned next_byte(text_reader* reader) {
    return (unsigned char)reader->text[reader->at++];
}

uint32_t glyphpak_next_utf8(const char* text, size_t length, size_t* at) {
    size_t i = *at;
    uint32_t lead = (unsigned char)text[i++], code;
    unsigned more, low = 0x80u, high = 0xBFu; /* the range of the next continuation byte */

    if (lead < 0x80u) {
        *at = i;
        return lead;
    }
    if (lead < 0xC2u || lead > 0xF4u) { /* a continuation byte, an overlong lead, or too large */
        *at = i;
        return GLYPHPAK_NOT_UTF8;
    }
    if (lead < 0xE0u) {
        more = 1;
        code = lead & 0x1Fu;
    } else if (lead < 0xF0u) {
        more = 2;
        code = lead & 0x0Fu;
        low = lead == 0xE0u ? 0xA0u : 0x80u;  /* below: overlong */
        high = lead == 0xEDu ? 0x9Fu : 0xBFu; /* above: a surrogate */
    } else {
        more = 3;
        code = lead & 0x07u;
        low = lead == 0xF0u ? 0x90u : 0x80u;  /* below: overlong */
        high = lead == 0xF4u ? 0x8Fu : 0xBFu; /* above: past U+10FFFF */
    }
    for (; more > 0; --more) {
        unsigned next;
        if (i >= length || (next = (unsigned char)text[i]) < low || next > high) {
            *at = i;
            return GLYPHPAK_NOT_UTF8;
        }
        code = (code << 6) | (next & 0x3Fu);
        low = 0x80u;
        high = 0xBFu;
        ++i;
    }
    *at = i;
    return code;
}

/* Code point i of a map, whichever width its code points have. */
static uint32_t map_code_point_at(const glyphpak_code_map* map, size_t i) {
    return map->code_points != NULL ? map->code_points[i] : map->wide_code_points[i];
}

int glyphpak_map_code_point(const glyphpak_code_map* map, uint32_t code_point) {
    size_t low = 0, high;

    if (map == NULL) {
        return code_point <= 0xFFu ? (int)code_point : -1;
    }
    high = map->code_points != NULL || map->wide_code_points != NULL ? map->count : 0u;
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        uint32_t found = map_code_point_at(map, middle);
        if (found == code_point) {
            uint32_t code = map->codes != NULL ? map->codes[middle]
                                               : (uint32_t)map->first_code + (uint32_t)middle;
            return code <= 0xFFu ? (int)code : -1;
        }
        if (found < code_point) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return code_point < map->identity_below && code_point < 128u ? (int)code_point : -1;
}

static unsigned next_utf8_code(text_reader* reader) {
    int code = glyphpak_map_code_point(
        reader->map, glyphpak_next_utf8(reader->text, reader->length, &reader->at));
    return code < 0 ? NO_CODE : (unsigned)code;
}

/* ---- The layout rule ------------------------------------------------------------------------ */

/* The pen's advance for one character; `glyph` is NULL for a character without a glyph. */
static GLYPHPAK_ALWAYS_INLINE inline unsigned advance(const glyphpak_font* font,
                                                      const glyphpak_glyph* glyph) {
    return glyph != NULL && font->proportional ? glyph->width : font->max_width;
}

static GLYPHPAK_ALWAYS_INLINE inline unsigned
measure(const glyphpak_font* font, text_reader* reader, next_code_fn* next, unsigned spacing) {
    unsigned width = 0, gap = 0; /* no spacing before the first character */
    while (reader->at < reader->length) {
        glyphpak_glyph glyph;
        unsigned step = advance(font, glyphpak_find_glyph(font, next(reader), &glyph) == 0 ? &glyph
                                                                                           : NULL),
                 room = UINT_MAX - width;
        if (gap > room || step > room - gap) {
            return UINT_MAX; /* every character advances the pen: it stays saturated */
        }
        width += gap + step;
        gap = spacing;
    }
    return width;
}

/* Draws one glyph at (x, y) on whatever `target` is. */
typedef void draw_glyph_fn(const glyphpak_glyph* glyph, int x, int y, const void* target);

/* Draws a compact glyph's ink box for a glyph whose cell's top-left pixel is at (x, y). */
typedef void draw_ink_box_fn(const glyphpak_ink_box* box, int x, int y, const void* target);

/* The draw_ink_box_fn of a drawing call, none in a decoder built without compact blocks. */
#ifdef GLYPHPAK_COMPACT
#define INK_BOX(draw) draw
#else
#define INK_BOX(draw) NULL
#endif

/* glyphpak_find_glyph, or find_glyph where it is inlined. */
typedef int find_glyph_fn(const glyphpak_font* font, unsigned code, glyphpak_glyph* glyph);

/* Sets out a text from (x, y), drawing each glyph. The pen is kept as its distance from x, and
 * a glyph is drawn only while its last pixel's x fits an int: on a 16-bit int target a long
 * line stops there instead of wrapping over its start. Inlined where `find`, `next` and
 * `draw` are constants, so that a blit finds, reads and draws each character without a call
 * through a pointer. With `compact` (a compact block's font, a constant too, so that each loop
 * is made for one kind of block) each glyph is found with its ink box: drawn there and then
 * into `rows` where the text has them and the box fits them, else decoded and drawn by
 * `draw_box`. */
static GLYPHPAK_ALWAYS_INLINE inline void set_out(const glyphpak_font* font, find_glyph_fn* find,
                                                  text_reader* reader, next_code_fn* next, int x,
                                                  int y, unsigned spacing, draw_glyph_fn* draw,
                                                  draw_ink_box_fn* draw_box, bool compact,
                                                  glyphpak_ink_rows* rows, const void* target) {
    unsigned offset = 0, room = (unsigned)INT_MAX - (unsigned)x; /* x + room = INT_MAX */
#ifdef GLYPHPAK_COMPACT
    uint8_t cell[GLYPHPAK_COMPACT_GLYPH_BYTES]; /* a compact glyph's ink box, decoded */
    glyphpak_ink_box box;
    box.cell = cell;
#else
    (void)draw_box;
    (void)compact;
    (void)rows;
#endif

    while (reader->at < reader->length) {
        glyphpak_glyph glyph;
        unsigned step;
        int found;
#ifdef GLYPHPAK_COMPACT
        if (compact && rows != NULL) {
            /* Straight into the text's rows while the widest glyph would still be drawn: the
             * glyph is then drawn before its width is known. */
            glyphpak_ink_rows* direct = NULL;
            if (font->max_width - 1u <= room - offset) {
                rows->x = (int)((unsigned)x + offset);
                direct = rows;
            }
            found = glyphpak_find_ink_rows(font, next(reader), &box, direct) == 0;
            if (found) {
                glyph.width = box.width;
            }
        } else if (compact) {
            found = glyphpak_find_ink_box(font, next(reader), &box) == 0;
            if (found) {
                glyph.width = box.width;
            }
        } else {
            found = find(font, next(reader), &glyph) == 0;
        }
#else
        found = find(font, next(reader), &glyph) == 0;
#endif
        step = advance(font, found ? &glyph : NULL);
        if (found) {
            int at = (int)((unsigned)x + offset);
            if (glyph.width - 1u > room - offset) {
                return;
            }
#ifdef GLYPHPAK_COMPACT
            if (!compact) {
                draw(&glyph, at, y, target);
            } else if (box.glyph.height != 0) {
                draw_box(&box, at, y, target);
            }
#else
            draw(&glyph, at, y, target);
#endif
        }
        if (step > room - offset || spacing > room - offset - step) {
            return; /* the next character would start past INT_MAX */
        }
        offset += step + spacing;
    }
}

/* set_out for a font of either kind of block. */
static GLYPHPAK_ALWAYS_INLINE inline void
set_out_font(const glyphpak_font* font, find_glyph_fn* find, text_reader* reader,
             next_code_fn* next, int x, int y, unsigned spacing, draw_glyph_fn* draw,
             draw_ink_box_fn* draw_box, glyphpak_ink_rows* rows, const void* target) {
#ifdef GLYPHPAK_COMPACT
    if (font->compact) {
        set_out(font, find, reader, next, x, y, spacing, draw, draw_box, true, rows, target);
        return;
    }
#endif
    set_out(font, find, reader, next, x, y, spacing, draw, draw_box, false, rows, target);
}

/* The callback path's one copy of it, for both of its text calls. */
static void lay_out(const glyphpak_font* font, text_reader* reader, next_code_fn* next, int x,
                    int y, unsigned spacing, draw_glyph_fn* draw, draw_ink_box_fn* draw_box,
                    const void* target) {
    set_out_font(font, glyphpak_find_glyph, reader, next, x, y, spacing, draw, draw_box, NULL,
                 target);
}

unsigned glyphpak_text_width(const glyphpak_font* font, const char* text, size_t length,
                             unsigned spacing) {
    text_reader reader = {text, length, 0, NULL};
    return measure(font, &reader, next_byte, spacing);
}

unsigned glyphpak_text_width_utf8(const glyphpak_font* font, const char* text, size_t length,
                                  unsigned spacing, const glyphpak_code_map* map) {
    text_reader reader = {text, length, 0, map};
    return measure(font, &reader, next_utf8_code, spacing);
}

/* ---- Drawing through a callback ------------------------------------------------------------- */

typedef struct plotter {
    void (*plot)(void* context, int x, int y);
    void* context;
} plotter;

static void plot_glyph(const glyphpak_glyph* glyph, int x, int y, const void* target) {
    const plotter* to = (const plotter*)target;
    unsigned rows = glyph->height, row, column;
    unsigned room = (unsigned)INT_MAX - (unsigned)y; /* rows past it have no int y */

    if (rows - 1u > room) {
        rows = room + 1u;
    }
    for (row = 0; row < rows; ++row) {
        for (column = 0; column < glyph->width; ++column) {
            if (glyphpak_pixel(glyph, column, row)) {
                to->plot(to->context, (int)((unsigned)x + column), (int)((unsigned)y + row));
            }
        }
    }
}

#ifdef GLYPHPAK_COMPACT
/* The box's pixels are the glyph's ink pixels, in the same order. */
static void plot_ink_box(const glyphpak_ink_box* box, int x, int y, const void* target) {
    if (box->top > (unsigned)INT_MAX - (unsigned)y) {
        return; /* its rows have no int y */
    }
    plot_glyph(&box->glyph, (int)((unsigned)x + box->left), (int)((unsigned)y + box->top), target);
}
#endif

void glyphpak_draw_text(const glyphpak_font* font, const char* text, size_t length, int x, int y,
                        unsigned spacing, void (*plot)(void* context, int x, int y),
                        void* context) {
    text_reader reader = {text, length, 0, NULL};
    plotter to = {plot, context};
    lay_out(font, &reader, next_byte, x, y, spacing, plot_glyph, INK_BOX(plot_ink_box), &to);
}

void glyphpak_draw_utf8(const glyphpak_font* font, const char* text, size_t length, int x, int y,
                        unsigned spacing, const glyphpak_code_map* map,
                        void (*plot)(void* context, int x, int y), void* context) {
    text_reader reader = {text, length, 0, map};
    plotter to = {plot, context};
    lay_out(font, &reader, next_utf8_code, x, y, spacing, plot_glyph, INK_BOX(plot_ink_box), &to);
}

/* ---- Drawing into framebuffers, a byte at a time -------------------------------------------- */

/* The part of a glyph's extent [position, position + size) that lies on [0, limit): glyph pixels
 * skip to skip + count - 1 land on framebuffer pixels at to at + count - 1; count 0 if none. */
typedef struct span {
    unsigned skip, at, count;
} span;

static GLYPHPAK_ALWAYS_INLINE inline span clip(int position, unsigned size, unsigned limit) {
    span s = {0, 0, 0};
    if (position < 0) {
        s.skip = 0u - (unsigned)position;
        if (s.skip < size) {
            s.count = size - s.skip < limit ? size - s.skip : limit;
        }
    } else if ((unsigned)position < limit) {
        s.at = (unsigned)position;
        s.count = size < limit - s.at ? size : limit - s.at;
    }
    return s;
}

/* An ink as two masks: a framebuffer byte becomes (byte & ~(bits & clear)) ^ (bits & flip),
 * which sets, clears or inverts the bits of `bits` and leaves the others. */
typedef struct ink_masks {
    unsigned clear, flip;
} ink_masks;

static ink_masks masks_of(glyphpak_ink ink) {
    ink_masks m;
    m.clear = ink == GLYPHPAK_INK_INVERT ? 0u : ~0u;
    m.flip = ink == GLYPHPAK_INK_CLEAR ? 0u : ~0u;
    return m;
}

static void combine(uint8_t* byte, unsigned bits, ink_masks m) {
    *byte = (uint8_t)((*byte & ~(bits & m.clear)) ^ (bits & m.flip));
}

/* Each byte with its bits in the reverse order, built two bits at a time: only a firmware that
 * draws into bit-7-leftmost rows links it. */
#define REVERSED_2(n) n, n + 2 * 64, n + 1 * 64, n + 3 * 64
#define REVERSED_4(n)                                                                              \
    REVERSED_2(n), REVERSED_2(n + 2 * 16), REVERSED_2(n + 1 * 16), REVERSED_2(n + 3 * 16)
#define REVERSED_6(n)                                                                              \
    REVERSED_4(n), REVERSED_4(n + 2 * 4), REVERSED_4(n + 1 * 4), REVERSED_4(n + 3 * 4)
static const uint8_t reversed_bytes[256] = {REVERSED_6(0), REVERSED_6(2), REVERSED_6(1),
                                            REVERSED_6(3)};

static unsigned reverse_bits(unsigned bits) {
    return reversed_bytes[bits];
}

/* The glyph bytes first to last of a row that hold visible pixels, and the masks of the
 * visible pixels in the first and the last of them. */
typedef struct byte_span {
    unsigned first, last, first_mask, last_mask;
} byte_span;

static byte_span visible_bytes(span across) {
    byte_span b;
    unsigned end = across.skip + across.count - 1u;
    b.first = across.skip >> 3;
    b.last = end >> 3;
    b.first_mask = 0xFFu << (across.skip & 7u);
    b.last_mask = 0xFFu >> (7u - (end & 7u));
    if (b.first == b.last) {
        b.first_mask &= b.last_mask;
    }
    return b;
}

/* What every glyph of one text shares in a framebuffer, worked out once for the text: a font's
 * glyphs all have its height, so they cover the same framebuffer rows. */
typedef struct blit_setup {
    uint8_t* out;    /* rows: the first row the glyphs touch; pages: the first page */
    unsigned stride; /* the framebuffer's */
    unsigned width;  /* the framebuffer's width in pixels, narrowed to what the stride holds */
    span down;       /* the glyph rows down.skip on land on framebuffer rows down.at on */
    ink_masks m;
} blit_setup;

/* Fills `s` for glyphs of `height` rows drawn at y; false when nothing of them can show. */
static bool set_up(blit_setup* s, const glyphpak_framebuffer* fb, int y, unsigned height,
                   glyphpak_ink ink, bool pages) {
    if (pages) {
        s->width = fb->width < fb->stride ? fb->width : fb->stride;
    } else {
        s->width =
            fb->width == 0 || fb->stride > (fb->width - 1u) >> 3 ? fb->width : fb->stride << 3;
    }
    s->down = clip(y, height, fb->height);
    if (s->down.count == 0 || s->width == 0 || (unsigned)ink > GLYPHPAK_INK_INVERT) {
        return false;
    }
    s->stride = fb->stride;
    s->m = masks_of(ink);
    s->out = fb->pixels + (size_t)(pages ? s->down.at >> 3 : s->down.at) * fb->stride;
    return true;
}

/* Ink set on rows (at least one) whose visible pixels lie in one glyph byte: each row a 16-bit
 * window of two framebuffer bytes, the first in the low byte (bit 0 leftmost) or the high one
 * (bit 7 leftmost), ORed in. `at` is the second byte of the first row. Inlined with constants for
 * the usual case (one byte a row, nothing cut), where it fits the M0's eight low registers. */
static GLYPHPAK_ALWAYS_INLINE inline void set_narrow_rows(const uint8_t* in, uint8_t* at,
                                                          unsigned rows, unsigned bytes_per_row,
                                                          unsigned stride, unsigned shift,
                                                          unsigned mask, bool msb_first) {
    for (;;) {
        unsigned bits = *in & mask;
        bits = msb_first ? (reverse_bits(bits) << 8) >> shift : bits << shift;
        if (((msb_first ? bits >> 8 : bits) & 0xFFu) != 0) {
            at[-1] = (uint8_t)(at[-1] | (msb_first ? bits >> 8 : bits));
        }
        if (((msb_first ? bits : bits >> 8) & 0xFFu) != 0) {
            at[0] = (uint8_t)(at[0] | (msb_first ? bits : bits >> 8));
        }
        if (--rows == 0) {
            return; /* before the pointers pass the glyph and the framebuffer */
        }
        in += bytes_per_row;
        at += stride;
    }
}

/* Both row layouts: each glyph row, its invisible pixels masked off, is shifted to the
 * framebuffer's bit position; each framebuffer byte gets the top pixels of one glyph byte and
 * the bottom pixels of the next, combined once. Only the first byte (left of the framebuffer
 * when x is negative) and the last (right of it when the glyph is cut there) can be outside,
 * and then they have no visible pixels. The loops end before moving their pointers past the
 * last row, which may be the end of the block or of the framebuffer. */
static GLYPHPAK_ALWAYS_INLINE inline void
rows_glyph(const blit_setup* s, const glyphpak_glyph* glyph, int x, bool msb_first) {
    /* Held here: a framebuffer store might alias the setup or the glyph. */
    unsigned shift = (unsigned)x & 7u, row, middle, bytes_per_row = glyph->bytes_per_row;
    unsigned rows = s->down.count, stride = s->stride, first_mask, last_mask, column;
    const uint8_t* in = glyph->rows + s->down.skip * bytes_per_row;
    uint8_t* out = s->out;
    ink_masks m = s->m;

    if (x >= 0 && glyph->width <= s->width && (unsigned)x <= s->width - glyph->width) {
        /* The whole width shows, as for most characters: every glyph byte is visible whole,
         * there being no ink beyond a glyph's width. */
        column = (unsigned)x >> 3;
        middle = bytes_per_row - 1u;
        first_mask = last_mask = 0xFFu;
    } else {
        span across = clip(x, glyph->width, s->width);
        byte_span bytes;
        if (across.count == 0) {
            return;
        }
        bytes = visible_bytes(across);
        /* The framebuffer byte of the first visible glyph byte's pixel 0 (wrapped past 0 when
         * it is left of the framebuffer, and then it gets no pixel). */
        column = (unsigned)((x - (int)shift) / 8) + bytes.first;
        middle = bytes.last - bytes.first;
        first_mask = bytes.first_mask;
        last_mask = bytes.last_mask;
        in += bytes.first;
    }
    if (middle == 0) {
        /* The visible pixels of a row in one glyph byte (every glyph of a font up to 8 pixels
         * wide): two framebuffer bytes at most, in a loop short enough for the M0's registers.
         * A row becomes a 16-bit window of the two, the first in the low byte (bit 0 leftmost)
         * or the high one (bit 7 leftmost); `at` is the second byte, never left of the row, for
         * column is at least -1. */
        uint8_t* at = out + (column + 1u);
        if ((m.clear & m.flip) != 0) { /* ink set, the usual */
            if (bytes_per_row == 1u && first_mask == 0xFFu) {
                set_narrow_rows(in, at, rows, 1u, stride, shift, 0xFFu, msb_first);
            } else {
                set_narrow_rows(in, at, rows, bytes_per_row, stride, shift, first_mask, msb_first);
            }
            return;
        }
        for (row = rows;; --row) {
            unsigned bits = *in & first_mask, c, f;
            bits = msb_first ? (reverse_bits(bits) << 8) >> shift : bits << shift;
            c = bits & m.clear;
            f = bits & m.flip;
            if (((msb_first ? bits >> 8 : bits) & 0xFFu) != 0) {
                at[-1] = (uint8_t)((at[-1] & ~(msb_first ? c >> 8 : c)) ^ (msb_first ? f >> 8 : f));
            }
            if (((msb_first ? bits : bits >> 8) & 0xFFu) != 0) {
                at[0] = (uint8_t)((at[0] & ~(msb_first ? c : c >> 8)) ^ (msb_first ? f : f >> 8));
            }
            if (row == 1u) {
                return;
            }
            in += bytes_per_row;
            at += stride;
        }
    }
    /* Wider rows: a 16-bit window slides along the row, a framebuffer byte combined at each
     * glyph byte; `at` is the second framebuffer byte, never left of the row. */
    for (row = rows;; --row) {
        uint8_t* at = out + (column + 1u);
        unsigned k, bits = (in[0] & first_mask) << shift;
        if ((bits & 0xFFu) != 0) {
            combine(at - 1, msb_first ? reverse_bits(bits & 0xFFu) : bits & 0xFFu, m);
        }
        for (k = 1; k < middle; ++k, ++at) {
            bits = (bits >> 8) | ((unsigned)in[k] << shift);
            combine(at, msb_first ? reverse_bits(bits & 0xFFu) : bits & 0xFFu, m);
        }
        bits = (bits >> 8) | ((in[middle] & last_mask) << shift);
        combine(at, msb_first ? reverse_bits(bits & 0xFFu) : bits & 0xFFu, m);
        bits >>= 8;
        if (bits != 0) {
            combine(at + 1, msb_first ? reverse_bits(bits) : bits, m);
        }
        if (row == 1u) {
            return;
        }
        in += bytes_per_row;
        out += stride;
    }
}

/* Turns 8 rows of 8 pixels (row k in byte k % 4 of low for k < 4, of high for the others, pixel j
 * in bit j) into 8 columns (column j in the same byte as row j was, row k in bit k). */
static void transpose(uint32_t* low, uint32_t* high) {
    uint32_t x = *high, y = *low, t;
    t = (x ^ (x >> 7)) & 0x00AA00AAu;
    x = x ^ t ^ (t << 7);
    t = (y ^ (y >> 7)) & 0x00AA00AAu;
    y = y ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCCu;
    x = x ^ t ^ (t << 14);
    t = (y ^ (y >> 14)) & 0x0000CCCCu;
    y = y ^ t ^ (t << 14);
    t = (x & 0xF0F0F0F0u) | ((y >> 4) & 0x0F0F0F0Fu);
    *low = ((x << 4) & 0xF0F0F0F0u) | (y & 0x0F0F0F0Fu);
    *high = t;
}

/* Pages: the glyph rows that fall in one page are taken 8 columns at a time, turned into column
 * bytes, and the visible ones combined with the page's bytes. */
static GLYPHPAK_ALWAYS_INLINE inline void pages_glyph(const blit_setup* s,
                                                      const glyphpak_glyph* glyph, int x) {
    span across = clip(x, glyph->width, s->width);
    ink_masks m = s->m;
    /* Held here: a framebuffer store might alias the setup or the glyph. */
    unsigned row, end, k, first, last, bytes_per_row = glyph->bytes_per_row, stride = s->stride;
    const uint8_t* in = glyph->rows + s->down.skip * bytes_per_row; /* the glyph row of row */
    uint8_t* out = s->out;

    if (across.count == 0) {
        return;
    }
    first = across.skip; /* the visible glyph columns */
    last = across.skip + across.count - 1u;
    end = s->down.at + s->down.count;
    /* Framebuffer rows row to the end of its page, or of the glyph. */
    for (row = s->down.at; row < end; row = (row | 7u) + 1u, out += stride) {
        unsigned top = row & 7u, stop = end - row < 8u - top ? top + (end - row) : 8u;
        for (k = first >> 3; k <= last >> 3; ++k) {
            uint32_t low = 0, high = 0, column;
            unsigned i, j, j_end;
            const uint8_t* from = in + k;
            if (stop - top == 8u) { /* a whole page: the rows at fixed places */
                low = from[0] | (uint32_t)from[bytes_per_row] << 8 |
                      (uint32_t)from[2u * bytes_per_row] << 16 |
                      (uint32_t)from[3u * bytes_per_row] << 24;
                from += 4u * bytes_per_row;
                high = from[0] | (uint32_t)from[bytes_per_row] << 8 |
                       (uint32_t)from[2u * bytes_per_row] << 16 |
                       (uint32_t)from[3u * bytes_per_row] << 24;
            } else { /* offsets, not a pointer moved past the glyph's last row */
                unsigned at = 0;
                for (i = top; i < stop && i < 4u; ++i, at += bytes_per_row) {
                    low |= (uint32_t)from[at] << (8u * i);
                }
                for (; i < stop; ++i, at += bytes_per_row) {
                    high |= (uint32_t)from[at] << (8u * i - 32u);
                }
            }
            if ((low | high) == 0) {
                continue;
            }
            transpose(&low, &high);
            j = k == first >> 3 ? first & 7u : 0u;
            j_end = k == last >> 3 ? (last & 7u) + 1u : 8u;
            column = j < 4u ? low >> (8u * j) : high >> (8u * j - 32u);
            /* Glyph column j lands on framebuffer column x + j. */
            for (; j < j_end; ++j) {
                combine(out + ((unsigned)x + 8u * k + j), column & 0xFFu, m);
                column = j == 3u ? high : column >> 8;
            }
        }
        in += (stop - top) * bytes_per_row;
    }
}

/* The glyph kernels, one function per layout, which its text calls and its glyph call share:
 * kept out of line so that a firmware drawing both bytes and UTF-8 links one copy. y is the
 * setup's. */
static GLYPHPAK_NOINLINE void blit_rows_lsb_first_glyph(const glyphpak_glyph* glyph, int x, int y,
                                                        const void* setup) {
    (void)y;
    rows_glyph((const blit_setup*)setup, glyph, x, false);
}

static GLYPHPAK_NOINLINE void blit_rows_msb_first_glyph(const glyphpak_glyph* glyph, int x, int y,
                                                        const void* setup) {
    (void)y;
    rows_glyph((const blit_setup*)setup, glyph, x, true);
}

static GLYPHPAK_NOINLINE void blit_pages_glyph(const glyphpak_glyph* glyph, int x, int y,
                                               const void* setup) {
    (void)y;
    pages_glyph((const blit_setup*)setup, glyph, x);
}

#ifdef GLYPHPAK_COMPACT
/* A compact glyph's ink box cut by the framebuffer's edges or drawn in pages or another ink:
 * the layout's kernel draws its rows top to end - 1, from pixel column `left`. */
static GLYPHPAK_NOINLINE void blit_cut_ink_box(const glyphpak_ink_box* box, unsigned left,
                                               unsigned top, unsigned end, const blit_setup* s,
                                               bool pages, draw_glyph_fn* draw) {
    blit_setup within = *s;
    within.down.skip = top - box->top;
    within.down.at = s->down.at + (top - s->down.skip);
    within.down.count = end - top;
    within.out =
        s->out + (size_t)(pages ? (within.down.at >> 3) - (s->down.at >> 3) : top - s->down.skip) *
                     s->stride;
    draw(&box->glyph, (int)left, 0, &within);
}

/* A compact glyph's ink box that the text's rows did not take (a wider box, or one cut by
 * the framebuffer's sides, or pages, or another ink), drawn by the layout's kernel as a glyph of
 * its own on the rows of the setup that it covers. */
static GLYPHPAK_ALWAYS_INLINE inline void blit_ink_box(const glyphpak_ink_box* box, int x,
                                                       const blit_setup* s, bool pages,
                                                       draw_glyph_fn* draw) {
    unsigned skip = s->down.skip, top = box->top, end = top + box->glyph.height;
    if (top < skip) {
        top = skip;
    }
    if (end > skip + s->down.count) {
        end = skip + s->down.count;
    }
    if (top < end) {
        blit_cut_ink_box(box, (unsigned)x + box->left, top, end, s, pages, draw);
    }
}

static GLYPHPAK_NOINLINE void blit_rows_lsb_first_ink_box(const glyphpak_ink_box* box, int x, int y,
                                                          const void* setup) {
    (void)y;
    blit_ink_box(box, x, (const blit_setup*)setup, false, blit_rows_lsb_first_glyph);
}

static GLYPHPAK_NOINLINE void blit_rows_msb_first_ink_box(const glyphpak_ink_box* box, int x, int y,
                                                          const void* setup) {
    (void)y;
    blit_ink_box(box, x, (const blit_setup*)setup, false, blit_rows_msb_first_glyph);
}

static GLYPHPAK_NOINLINE void blit_pages_ink_box(const glyphpak_ink_box* box, int x, int y,
                                                 const void* setup) {
    (void)y;
    blit_ink_box(box, x, (const blit_setup*)setup, true, blit_pages_glyph);
}
#endif

void glyphpak_blit_rows_lsb_first(const glyphpak_glyph* glyph, int x, int y,
                                  const glyphpak_framebuffer* fb, glyphpak_ink ink) {
    blit_setup s;
    if (set_up(&s, fb, y, glyph->height, ink, false)) {
        blit_rows_lsb_first_glyph(glyph, x, y, &s);
    }
}

void glyphpak_blit_rows_msb_first(const glyphpak_glyph* glyph, int x, int y,
                                  const glyphpak_framebuffer* fb, glyphpak_ink ink) {
    blit_setup s;
    if (set_up(&s, fb, y, glyph->height, ink, false)) {
        blit_rows_msb_first_glyph(glyph, x, y, &s);
    }
}

void glyphpak_blit_pages(const glyphpak_glyph* glyph, int x, int y, const glyphpak_framebuffer* fb,
                         glyphpak_ink ink) {
    blit_setup s;
    if (set_up(&s, fb, y, glyph->height, ink, true)) {
        blit_pages_glyph(glyph, x, y, &s);
    }
}

/* A text into a framebuffer: the setup once, then each glyph through `draw`, all of it inlined
 * into each text call so that the call links one kernel and nothing of the other layouts. */
static GLYPHPAK_ALWAYS_INLINE inline void
blit_line(const glyphpak_font* font, text_reader* reader, next_code_fn* next, int x, int y,
          unsigned spacing, const glyphpak_framebuffer* fb, glyphpak_ink ink, bool pages,
          bool msb_first, draw_glyph_fn* draw, draw_ink_box_fn* draw_box) {
    blit_setup s;
    glyphpak_ink_rows rows; /* for a compact font in rows */
    if (set_up(&s, fb, y, font->height, ink, pages)) {
        rows.out = s.out;
        rows.stride = s.stride;
        rows.width = ink == GLYPHPAK_INK_SET ? s.width : 0u;
        rows.skip = s.down.skip;
        rows.count = s.down.count;
        rows.reversed = msb_first ? reversed_bytes : NULL;
        rows.x = 0;
        set_out_font(font, find_glyph, reader, next, x, y, spacing, draw, draw_box,
                     pages ? NULL : &rows, &s);
    }
}

void glyphpak_blit_text_rows_lsb_first(const glyphpak_font* font, const char* text, size_t length,
                                       int x, int y, unsigned spacing,
                                       const glyphpak_framebuffer* fb, glyphpak_ink ink) {
    text_reader reader = {text, length, 0, NULL};
    blit_line(font, &reader, next_byte, x, y, spacing, fb, ink, false, false,
              blit_rows_lsb_first_glyph, INK_BOX(blit_rows_lsb_first_ink_box));
}

void glyphpak_blit_text_rows_msb_first(const glyphpak_font* font, const char* text, size_t length,
                                       int x, int y, unsigned spacing,
                                       const glyphpak_framebuffer* fb, glyphpak_ink ink) {
    text_reader reader = {text, length, 0, NULL};
    blit_line(font, &reader, next_byte, x, y, spacing, fb, ink, false, true,
              blit_rows_msb_first_glyph, INK_BOX(blit_rows_msb_first_ink_box));
}

void glyphpak_blit_text_pages(const glyphpak_font* font, const char* text, size_t length, int x,
                              int y, unsigned spacing, const glyphpak_framebuffer* fb,
                              glyphpak_ink ink) {
    text_reader reader = {text, length, 0, NULL};
    blit_line(font, &reader, next_byte, x, y, spacing, fb, ink, true, false, blit_pages_glyph,
              INK_BOX(blit_pages_ink_box));
}

void glyphpak_blit_utf8_rows_lsb_first(const glyphpak_font* font, const char* text, size_t length,
                                       int x, int y, unsigned spacing, const glyphpak_code_map* map,
                                       const glyphpak_framebuffer* fb, glyphpak_ink ink) {
    text_reader reader = {text, length, 0, map};
    blit_line(font, &reader, next_utf8_code, x, y, spacing, fb, ink, false, false,
              blit_rows_lsb_first_glyph, INK_BOX(blit_rows_lsb_first_ink_box));
}

void glyphpak_blit_utf8_rows_msb_first(const glyphpak_font* font, const char* text, size_t length,
                                       int x, int y, unsigned spacing, const glyphpak_code_map* map,
                                       const glyphpak_framebuffer* fb, glyphpak_ink ink) {
    text_reader reader = {text, length, 0, map};
    blit_line(font, &reader, next_utf8_code, x, y, spacing, fb, ink, false, true,
              blit_rows_msb_first_glyph, INK_BOX(blit_rows_msb_first_ink_box));
}

void glyphpak_blit_utf8_pages(const glyphpak_font* font, const char* text, size_t length, int x,
                              int y, unsigned spacing, const glyphpak_code_map* map,
                              const glyphpak_framebuffer* fb, glyphpak_ink ink) {
    text_reader reader = {text, length, 0, map};
    blit_line(font, &reader, next_utf8_code, x, y, spacing, fb, ink, true, false, blit_pages_glyph,
              INK_BOX(blit_pages_ink_box));
}

void glyphpak_blit_text(const glyphpak_font* font, const char* text, size_t length, int x, int y,
                        unsigned spacing, const glyphpak_framebuffer* fb, glyphpak_ink ink) {
    if (fb->layout == GLYPHPAK_ROWS_LSB_FIRST) {
        glyphpak_blit_text_rows_lsb_first(font, text, length, x, y, spacing, fb, ink);
    } else if (fb->layout == GLYPHPAK_ROWS_MSB_FIRST) {
        glyphpak_blit_text_rows_msb_first(font, text, length, x, y, spacing, fb, ink);
    } else if (fb->layout == GLYPHPAK_PAGES) {
        glyphpak_blit_text_pages(font, text, length, x, y, spacing, fb, ink);
    }
}

void glyphpak_blit_utf8(const glyphpak_font* font, const char* text, size_t length, int x, int y,
                        unsigned spacing, const glyphpak_code_map* map,
                        const glyphpak_framebuffer* fb, glyphpak_ink ink) {
    if (fb->layout == GLYPHPAK_ROWS_LSB_FIRST) {
        glyphpak_blit_utf8_rows_lsb_first(font, text, length, x, y, spacing, map, fb, ink);
    } else if (fb->layout == GLYPHPAK_ROWS_MSB_FIRST) {
        glyphpak_blit_utf8_rows_msb_first(font, text, length, x, y, spacing, map, fb, ink);
    } else if (fb->layout == GLYPHPAK_PAGES) {
        glyphpak_blit_utf8_pages(font, text, length, x, y, spacing, map, fb, ink);
    }
}
