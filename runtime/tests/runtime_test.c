/* Unit tests of the runtime decoder on packages written here byte by byte: the two-font package
 * of the font list documentation (560 bytes), each rule of the formats broken once, every
 * truncation of that package, and blocks at the 65,536-byte limit. Each package is copied into
 * a buffer of exactly its size, so that a read past its end shows under AddressSanitizer.
 *
 * Built for the host, for ARM-free big-endian Linux under qemu, by gcc and clang. */
#include "framebuffers.h"
#include "glyphpak_font.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures;

static void fail_at(const char* file, int line, const char* what) {
    printf("%s:%d: check failed: %s\n", file, line, what);
    ++failures;
}

#define CHECK(condition)                                                                           \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fail_at(__FILE__, __LINE__, #condition);                                               \
        }                                                                                          \
    } while (0)

#define CHECK_EQ(actual, expected)                                                                 \
    do {                                                                                           \
        long actual_ = (long)(actual), expected_ = (long)(expected);                               \
        if (actual_ != expected_) {                                                                \
            printf("%s:%d: %s is %ld, expected %ld\n", __FILE__, __LINE__, #actual, actual_,       \
                   expected_);                                                                     \
            ++failures;                                                                            \
        }                                                                                          \
    } while (0)

/* ---- The two-font package: odd.txt at index 1 (23-byte block, fill byte), even.txt at 3. ---- */

/* Height 3, codes 48..50, proportional, max width 9; 48 at 10, 49 not drawn, 50 at 15. */
static const uint8_t odd_block[23] = {
    0x03, 0x30, 0x32, 0x89, 0x0A, 0x00, 0x00, 0x00, 0x0F, 0x00, /* header and offsets */
    0x03, 0x01, 0x02, 0x05, 0x02,                               /* 48: .#. #.# .#. */
    0x09, 0x02, 0xFF, 0x00, 0x01, 0x01, 0xFE, 0x01,             /* 50: 9 wide, two bytes */
};
/* Height 3, codes 65..66, monospaced, max width 5; A is 3 wide, B 4. */
static const uint8_t even_block[18] = {
    0x03, 0x41, 0x42, 0x05, 0x08, 0x00, 0x0D, 0x00, 0x03,
    0x01, 0x02, 0x05, 0x07, 0x04, 0x01, 0x03, 0x0D, 0x07,
};

#define TWO_FONTS_SIZE 560u

static void put_u32(uint8_t* out, uint32_t value) {
    out[0] = (uint8_t)value;
    out[1] = (uint8_t)(value >> 8);
    out[2] = (uint8_t)(value >> 16);
    out[3] = (uint8_t)(value >> 24);
}

/* 1B 45 2A 02 00 00, slot 0 = 512, slot 2 = 536, the odd block, 00, the even block. */
static void two_fonts(uint8_t out[TWO_FONTS_SIZE]) {
    memset(out, 0, TWO_FONTS_SIZE);
    out[0] = 0x1B;
    out[1] = 0x45;
    put_u32(out + 2, 554);
    put_u32(out + 6, 512);
    put_u32(out + 14, 536);
    memcpy(out + 518, odd_block, sizeof odd_block);
    memcpy(out + 542, even_block, sizeof even_block);
}

/* A heap copy of exactly `size` bytes: a read past it is caught by the sanitizers. */
static uint8_t* exact_copy(const uint8_t* bytes, size_t size) {
    uint8_t* copy = (uint8_t*)malloc(size > 0 ? size : 1);
    if (copy == NULL) {
        printf("out of memory\n");
        exit(2);
    }
    if (size > 0) {
        memcpy(copy, bytes, size);
    }
    return copy;
}

/* The glyph's pixels as rows of '.' and '#', rows separated by ' '. */
static const char* glyph_text(const glyphpak_glyph* glyph) {
    static char text[128 * 101];
    size_t at = 0;
    unsigned x, y;
    for (y = 0; y < glyph->height; ++y) {
        if (y > 0) {
            text[at++] = ' ';
        }
        for (x = 0; x < glyph->width; ++x) {
            text[at++] = glyphpak_pixel(glyph, x, y) ? '#' : '.';
        }
    }
    text[at] = '\0';
    return text;
}

static void check_glyph(const glyphpak_font* font, unsigned code, unsigned width,
                        unsigned bytes_per_row, const char* rows, int line) {
    glyphpak_glyph glyph;
    int status = glyphpak_find_glyph(font, code, &glyph);
    if (status != 0) {
        printf("%s:%d: glyph %u: %s\n", __FILE__, line, code, glyphpak_error_text(status));
        ++failures;
        return;
    }
    if (glyph.width != width || glyph.bytes_per_row != bytes_per_row ||
        glyph.height != font->height || strcmp(glyph_text(&glyph), rows) != 0) {
        printf("%s:%d: glyph %u: width %u, %u bytes per row, rows \"%s\"; expected %u, %u, "
               "\"%s\"\n",
               __FILE__, line, code, glyph.width, glyph.bytes_per_row, glyph_text(&glyph), width,
               bytes_per_row, rows);
        ++failures;
    }
}

static void test_two_font_package(void) {
    uint8_t bytes[TWO_FONTS_SIZE];
    uint8_t* data;
    glyphpak_package package;
    glyphpak_font font;
    glyphpak_glyph glyph;
    unsigned index;

    two_fonts(bytes);
    data = exact_copy(bytes, sizeof bytes);
    CHECK_EQ(glyphpak_open(&package, data, TWO_FONTS_SIZE), 0);

    CHECK_EQ(glyphpak_find_font(&package, 1, &font), 0);
    CHECK_EQ(font.height, 3);
    CHECK_EQ(font.first, 48);
    CHECK_EQ(font.last, 50);
    CHECK_EQ(font.max_width, 9);
    CHECK(font.proportional);
    CHECK(font.block == data + 518);
    check_glyph(&font, 48, 3, 1, ".#. #.# .#.", __LINE__);
    check_glyph(&font, 50, 9, 2, "########. #.......# .########", __LINE__);
    CHECK_EQ(glyphpak_find_glyph(&font, 49, &glyph), GLYPHPAK_E_NO_GLYPH);
    CHECK_EQ(glyphpak_find_glyph(&font, 47, &glyph), GLYPHPAK_E_NO_GLYPH);
    CHECK_EQ(glyphpak_find_glyph(&font, 51, &glyph), GLYPHPAK_E_NO_GLYPH);
    CHECK_EQ(glyphpak_find_glyph(&font, 48 + 256, &glyph), GLYPHPAK_E_NO_GLYPH);

    CHECK_EQ(glyphpak_find_font(&package, 2, &font), GLYPHPAK_E_NO_FONT);
    CHECK_EQ(glyphpak_find_font(&package, 3, &font), 0);
    CHECK_EQ(font.height, 3);
    CHECK_EQ(font.first, 65);
    CHECK_EQ(font.last, 66);
    CHECK_EQ(font.max_width, 5);
    CHECK(!font.proportional);
    check_glyph(&font, 'A', 3, 1, ".#. #.# ###", __LINE__);
    check_glyph(&font, 'B', 4, 1, "##.. #.## ###.", __LINE__);
    for (index = 4; index <= 128; ++index) {
        CHECK_EQ(glyphpak_find_font(&package, index, &font), GLYPHPAK_E_NO_FONT);
    }
    CHECK_EQ(glyphpak_find_font(&package, 0, &font), GLYPHPAK_E_BAD_INDEX);
    CHECK_EQ(glyphpak_find_font(&package, 129, &font), GLYPHPAK_E_BAD_INDEX);
    free(data);
}

/* ---- Text width and drawing. ---- */

#define CANVAS_WIDTH 32
#define CANVAS_HEIGHT 5

typedef struct canvas {
    char rows[CANVAS_HEIGHT][CANVAS_WIDTH + 1];
    int left, top; /* canvas position of plot coordinate (0, 0) */
    unsigned plots, outside;
} canvas;

static void clear_canvas(canvas* c, int width, int left, int top) {
    int y;
    for (y = 0; y < CANVAS_HEIGHT; ++y) {
        memset(c->rows[y], '.', (size_t)width);
        c->rows[y][width] = '\0';
    }
    c->left = left;
    c->top = top;
    c->plots = 0;
    c->outside = 0;
}

static void plot_on_canvas(void* context, int x, int y) {
    canvas* c = (canvas*)context;
    int cx = x + c->left, cy = y + c->top;
    ++c->plots;
    if (cx < 0 || cy < 0 || cy >= CANVAS_HEIGHT || cx >= (int)strlen(c->rows[0])) {
        ++c->outside;
        return;
    }
    if (c->rows[cy][cx] == '#') {
        ++c->outside; /* a pixel plotted twice */
    }
    c->rows[cy][cx] = '#';
}

static void check_canvas(const canvas* c, const char* const expected[CANVAS_HEIGHT], int line) {
    int y;
    for (y = 0; y < CANVAS_HEIGHT; ++y) {
        if (strcmp(c->rows[y], expected[y]) != 0) {
            printf("%s:%d: canvas row %d is \"%s\", expected \"%s\"\n", __FILE__, line, y,
                   c->rows[y], expected[y]);
            ++failures;
        }
    }
}

static void test_text(void) {
    uint8_t bytes[TWO_FONTS_SIZE];
    glyphpak_package package;
    glyphpak_font odd, even;
    canvas c;

    two_fonts(bytes);
    CHECK_EQ(glyphpak_open(&package, bytes, sizeof bytes), 0);
    CHECK_EQ(glyphpak_find_font(&package, 1, &odd), 0);
    CHECK_EQ(glyphpak_find_font(&package, 3, &even), 0);

    /* Proportional: each glyph's own width; 1 has no glyph and takes the maximum width, 9. */
    CHECK_EQ(glyphpak_text_width(&odd, "02", 2, 1), 3 + 1 + 9);
    CHECK_EQ(glyphpak_text_width(&odd, "010", 3, 1), 3 + 1 + 9 + 1 + 3);
    CHECK_EQ(glyphpak_text_width(&odd, "0", 1, 7), 3);
    CHECK_EQ(glyphpak_text_width(&odd, "", 0, 1), 0);
    /* Monospaced: every character advances by the maximum width, 5, also A (3 wide). */
    CHECK_EQ(glyphpak_text_width(&even, "AB", 2, 1), 5 + 1 + 5);
    CHECK_EQ(glyphpak_text_width(&even, "A?B", 3, 0), 15);
    /* The length counts, not a terminating 0: code 0 is a character without a glyph here. */
    CHECK_EQ(glyphpak_text_width(&even, "A\0B", 3, 0), 15);

    {
        /* A in the first cell, B after one column of spacing at x = 6. 14 ink pixels. */
        static const char* const expected[CANVAS_HEIGHT] = {
            "...........", ".#....##...", "#.#...#.##.", "###...###..", "...........",
        };
        clear_canvas(&c, 11, 0, 1);
        glyphpak_draw_text(&even, "AB", 2, 0, 0, 1, plot_on_canvas, &c);
        check_canvas(&c, expected, __LINE__);
        CHECK_EQ(c.plots, 14);
        CHECK_EQ(c.outside, 0);
    }
    {
        /* Proportional, spacing 2, drawn from (-1, -1), the canvas showing plot coordinate
         * (-1, -1) at its top-left: 0 covers x -1..1 and advances 3 + 2; 1 has no glyph and
         * advances 9 + 2, so 2 starts at x 15. 4 + 18 ink pixels. */
        static const char* const expected[CANVAS_HEIGHT] = {
            ".#..............########.", "#.#.............#.......#", ".#...............########",
            ".........................", ".........................",
        };
        clear_canvas(&c, 25, 1, 1);
        glyphpak_draw_text(&odd, "012", 3, -1, -1, 2, plot_on_canvas, &c);
        check_canvas(&c, expected, __LINE__);
        CHECK_EQ(c.plots, 22);
        CHECK_EQ(c.outside, 0);
    }
    {
        /* Nothing drawn for characters without glyphs, nor for an empty text. */
        clear_canvas(&c, 4, 0, 0);
        glyphpak_draw_text(&even, "a?", 2, 0, 0, 1, plot_on_canvas, &c);
        glyphpak_draw_text(&even, "A", 0, 0, 0, 1, plot_on_canvas, &c);
        CHECK_EQ(c.plots, 0);
    }
}

/* ---- Damaged packages: each rule broken once in the two-font package. ---- */

typedef struct damage {
    const char* what;
    size_t position; /* file offset of the changed byte */
    uint8_t value;
    unsigned index; /* the font that fails, or 0 when glyphpak_open fails */
    int expected;
} damage;

/* File offsets: the odd block starts at 518 (glyph 48 at 528, glyph 50 at 533), its fill byte
 * is 541, the even block starts at 542. */
static const damage damages[] = {
    {"magic first byte", 0, 0x1C, 0, GLYPHPAK_E_BAD_MAGIC},
    {"magic second byte", 1, 0x65, 0, GLYPHPAK_E_BAD_MAGIC},
    {"payload length 555", 2, 0x2B, 0, GLYPHPAK_E_BAD_LENGTH},
    {"payload length 554 + 2^24", 5, 0x01, 0, GLYPHPAK_E_BAD_LENGTH},
    {"slot 0 odd: 513", 6, 0x01, 0, GLYPHPAK_E_BAD_SLOT},
    {"slot 0 inside the slot table: 510", 6, 0xFE, 0, GLYPHPAK_E_BAD_SLOT},
    {"slot 2 at the payload's end: 554", 14, 0x2A, 0, GLYPHPAK_E_BAD_SLOT},
    {"slot 127 far past the end", 517, 0x01, 0, GLYPHPAK_E_BAD_SLOT},
    {"slot 2 two bytes before the end: 552", 14, 0x28, 3, GLYPHPAK_E_BLOCK_TRUNCATED},
    {"height 0", 518, 0, 1, GLYPHPAK_E_BAD_HEIGHT},
    {"height 101", 518, 101, 1, GLYPHPAK_E_BAD_HEIGHT},
    {"first code above the last", 519, 0x33, 1, GLYPHPAK_E_BAD_RANGE},
    {"maximum width 0, proportional", 521, 0x80, 1, GLYPHPAK_E_BAD_MAX_WIDTH},
    {"maximum width 8 under glyph 50's 9", 521, 0x88, 1, GLYPHPAK_E_BAD_GLYPH_WIDTH},
    {"glyph 48 width 0", 528, 0, 1, GLYPHPAK_E_BAD_GLYPH_WIDTH},
    {"glyph 50 with one byte per row", 534, 1, 1, GLYPHPAK_E_BAD_ROW_BYTES},
    {"glyph 48 with two bytes per row", 529, 2, 1, GLYPHPAK_E_BAD_ROW_BYTES},
    {"glyph 48 one byte late", 522, 0x0B, 1, GLYPHPAK_E_BAD_GLYPH_OFFSET},
    {"glyph 48 left out: 50 not at the first record", 522, 0, 1, GLYPHPAK_E_BAD_GLYPH_OFFSET},
    {"glyph 50 one byte early", 526, 0x0E, 1, GLYPHPAK_E_BAD_GLYPH_OFFSET},
    {"code 49 pointing at glyph 50's record", 524, 0x0F, 1, GLYPHPAK_E_BAD_GLYPH_OFFSET},
    {"glyph 48 offset 0x100A", 523, 0x10, 1, GLYPHPAK_E_BAD_GLYPH_OFFSET},
    {"glyph 48 row 0 pixel 3 set", 530, 0x0A, 1, GLYPHPAK_E_STRAY_BITS},
    {"glyph 50 row 0 pixel 9 set", 536, 0x02, 1, GLYPHPAK_E_STRAY_BITS},
    {"glyph 50 row 2 pixel 15 set", 540, 0x81, 1, GLYPHPAK_E_STRAY_BITS},
    {"fill byte 01", 541, 0x01, 1, GLYPHPAK_E_BAD_FILL},
    {"B 9 wide in a 5-wide font", 555, 9, 3, GLYPHPAK_E_BAD_GLYPH_WIDTH},
    {"height 4: B no longer where A ends", 542, 4, 3, GLYPHPAK_E_BAD_GLYPH_OFFSET},
};

static void test_damaged_packages(void) {
    size_t i;
    for (i = 0; i < sizeof damages / sizeof damages[0]; ++i) {
        const damage* d = &damages[i];
        uint8_t bytes[TWO_FONTS_SIZE];
        uint8_t* data;
        glyphpak_package package;
        glyphpak_font font;
        int opened, found = 0, expected_open = d->index == 0 ? d->expected : 0;
        unsigned index;

        two_fonts(bytes);
        bytes[d->position] = d->value;
        data = exact_copy(bytes, sizeof bytes);
        opened = glyphpak_open(&package, data, sizeof bytes);
        if (opened != expected_open) {
            printf("%s:%d: %s: open gives %d (%s), expected %d\n", __FILE__, __LINE__, d->what,
                   opened, glyphpak_error_text(opened), expected_open);
            ++failures;
        }
        /* The other fonts are untouched and still found. */
        for (index = 1; index <= 3 && opened == 0; index += 2) {
            found = glyphpak_find_font(&package, index, &font);
            if (found != (index == d->index ? d->expected : 0)) {
                printf("%s:%d: %s: font %u gives %d (%s)\n", __FILE__, __LINE__, d->what, index,
                       found, glyphpak_error_text(found));
                ++failures;
            }
        }
        free(data);
    }
}

/* Every prefix of the two-font package, its length field set to match: the error follows from
 * what the prefix still holds. */
static void test_truncations(void) {
    uint8_t bytes[TWO_FONTS_SIZE];
    size_t length;

    for (length = 0; length <= TWO_FONTS_SIZE; ++length) {
        uint8_t* data;
        glyphpak_package package;
        glyphpak_font font;
        int expected_open, expected_1 = 0, expected_3 = 0, status;

        two_fonts(bytes);
        if (length >= 6) {
            put_u32(bytes + 2, (uint32_t)(length - 6));
        }
        if (length < 518) {
            expected_open = GLYPHPAK_E_TRUNCATED; /* no complete slot table */
        } else if (length <= 542) {
            expected_open =
                GLYPHPAK_E_BAD_SLOT; /* slot 0 (512) or slot 2 (536) at or past the end */
        } else {
            expected_open = 0;
            expected_3 = length < TWO_FONTS_SIZE ? GLYPHPAK_E_BLOCK_TRUNCATED : 0;
        }
        data = exact_copy(bytes, length);
        status = glyphpak_open(&package, data, length);
        if (status != expected_open) {
            printf("%s:%d: %zu bytes: open gives %d\n", __FILE__, __LINE__, length, status);
            ++failures;
        } else if (status == 0) {
            status = glyphpak_find_font(&package, 1, &font);
            CHECK_EQ(status, expected_1);
            status = glyphpak_find_font(&package, 3, &font);
            if (status != expected_3) {
                printf("%s:%d: %zu bytes: font 3 gives %d\n", __FILE__, __LINE__, length, status);
                ++failures;
            }
        } else {
            CHECK_EQ(glyphpak_find_font(&package, 1, &font), GLYPHPAK_E_NO_FONT);
        }
        free(data);
    }
}

/* Files too short for a header: the magic is judged as soon as its two bytes are there. */
static void test_short_files(void) {
    static const struct {
        uint8_t bytes[5];
        size_t size;
        int expected;
    } cases[] = {
        {{0x1B}, 1, GLYPHPAK_E_TRUNCATED},
        {{0x1B, 0x45}, 2, GLYPHPAK_E_TRUNCATED},
        {{0x1B, 0x45, 0x00, 0x00, 0x00}, 5, GLYPHPAK_E_TRUNCATED},
        {{0x1B, 0x46}, 2, GLYPHPAK_E_BAD_MAGIC},
        {{0x45, 0x1B, 0x00}, 3, GLYPHPAK_E_BAD_MAGIC},
    };
    size_t i;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        glyphpak_package package;
        uint8_t* data = exact_copy(cases[i].bytes, cases[i].size);
        int status = glyphpak_open(&package, data, cases[i].size);
        if (status != cases[i].expected) {
            printf("%s:%d: short file %zu: open gives %d\n", __FILE__, __LINE__, i, status);
            ++failures;
        }
        free(data);
    }
}

/* ---- Blocks at the size limit. ---- */

/* A package holding one block at index 1: height 100, codes 0 to last, the first `wide` codes
 * drawn 127 pixels wide (16 bytes per row) and then one glyph `extra_width` wide (0: none). */
static uint8_t* limit_package(unsigned last, unsigned wide, unsigned extra_width, size_t* size) {
    unsigned count = last + 1, code, at = 4 + 2 * count;
    unsigned extra_bytes = extra_width > 0 ? ((extra_width - 1) >> 3) + 1 : 0;
    size_t block_size = at + wide * (2 + 100 * 16) + (extra_width > 0 ? 2 + 100 * extra_bytes : 0);
    size_t padded = block_size + (block_size & 1);
    uint8_t* data;
    uint8_t* block;

    *size = 518 + padded;
    data = (uint8_t*)calloc(*size, 1);
    if (data == NULL) {
        printf("out of memory\n");
        exit(2);
    }
    data[0] = 0x1B;
    data[1] = 0x45;
    put_u32(data + 2, (uint32_t)(*size - 6));
    put_u32(data + 6, 512);
    block = data + 518;
    block[0] = 100;
    block[1] = 0;
    block[2] = (uint8_t)last;
    block[3] = 127;
    for (code = 0; code < wide + (extra_width > 0); ++code) {
        unsigned width = code < wide ? 127 : extra_width;
        unsigned row_bytes = ((width - 1) >> 3) + 1, row;
        block[4 + 2 * code] = (uint8_t)at;
        block[5 + 2 * code] = (uint8_t)(at >> 8);
        if (at < 65535) {
            block[at] = (uint8_t)width;
            block[at + 1] = (uint8_t)row_bytes;
        }
        for (row = 0; row < 100 && at + 2 + row * row_bytes + row_bytes <= block_size; ++row) {
            block[at + 2 + row * row_bytes] = 0x01; /* pixel 0 of every row */
        }
        at += 2 + 100 * row_bytes;
    }
    return data;
}

static void test_size_limit(void) {
    uint8_t* data;
    size_t size;
    glyphpak_package package;
    glyphpak_font font;
    glyphpak_glyph glyph;

    /* 4 + 2 x 75 + 40 x 1,602 + (2 + 100 x 13) = 65,536 bytes: the largest block. */
    data = limit_package(74, 40, 100, &size);
    CHECK_EQ(size, 518 + 65536);
    CHECK_EQ(glyphpak_open(&package, data, size), 0);
    CHECK_EQ(glyphpak_find_font(&package, 1, &font), 0);
    CHECK_EQ(glyphpak_find_glyph(&font, 40, &glyph), 0);
    CHECK_EQ(glyph.width, 100);
    CHECK_EQ(glyph.bytes_per_row, 13);
    CHECK(glyph.rows == data + 518 + 65536 - 1300);
    CHECK(glyphpak_pixel(&glyph, 0, 99));
    CHECK(!glyphpak_pixel(&glyph, 99, 99));
    CHECK_EQ(glyphpak_find_glyph(&font, 41, &glyph), GLYPHPAK_E_NO_GLYPH);
    /* Bare, the same block ends at the limit; a byte short of it, it is cut off, not too large. */
    CHECK_EQ(glyphpak_open_font(&font, data + 518, 65536), 0);
    CHECK_EQ(glyphpak_open_font(&font, data + 518, 65535), GLYPHPAK_E_BLOCK_TRUNCATED);
    free(data);

    /* One more code in the range moves the last glyph two bytes past the limit. */
    data = limit_package(75, 40, 100, &size);
    CHECK_EQ(glyphpak_open(&package, data, size), 0);
    CHECK_EQ(glyphpak_find_font(&package, 1, &font), GLYPHPAK_E_BLOCK_TOO_LARGE);
    free(data);

    /* 4 + 2 x 256 + 41 x 1,602 = 66,198: the 41st wide glyph starts at 64,596 and ends past. */
    data = limit_package(255, 41, 0, &size);
    CHECK_EQ(glyphpak_open(&package, data, size), 0);
    CHECK_EQ(glyphpak_find_font(&package, 1, &font), GLYPHPAK_E_BLOCK_TOO_LARGE);
    free(data);
}

/* ---- One font from its bare block. ---- */

/* Block offsets of the damages above that lie in a block: the odd block starts at file offset
 * 518, the even one at 542. The fill byte and the package's own fields have no place here. */
static void test_bare_blocks(void) {
    glyphpak_font font;
    uint8_t* data;
    size_t i, size;

    data = exact_copy(odd_block, sizeof odd_block);
    CHECK_EQ(glyphpak_open_font(&font, data, sizeof odd_block), 0);
    CHECK(font.block == data);
    CHECK_EQ(font.height, 3);
    CHECK_EQ(font.max_width, 9);
    CHECK(font.proportional);
    check_glyph(&font, 50, 9, 2, "########. #.......# .########", __LINE__);
    free(data);

    /* An odd block needs no fill byte, and a byte after it is never read. */
    {
        uint8_t padded[sizeof even_block + 1];
        memcpy(padded, even_block, sizeof even_block);
        padded[sizeof even_block] = 0xFF;
        CHECK_EQ(glyphpak_open_font(&font, padded, sizeof padded), 0);
        check_glyph(&font, 'B', 4, 1, "##.. #.## ###.", __LINE__);
        CHECK(!font.proportional);
    }

    /* Every prefix of both blocks is cut short. */
    for (size = 0; size < sizeof odd_block; ++size) {
        data = exact_copy(odd_block, size);
        if (glyphpak_open_font(&font, data, size) != GLYPHPAK_E_BLOCK_TRUNCATED) {
            printf("%s:%d: odd block cut to %zu bytes is not truncated\n", __FILE__, __LINE__,
                   size);
            ++failures;
        }
        free(data);
    }
    for (size = 0; size < sizeof even_block; ++size) {
        data = exact_copy(even_block, size);
        if (glyphpak_open_font(&font, data, size) != GLYPHPAK_E_BLOCK_TRUNCATED) {
            printf("%s:%d: even block cut to %zu bytes is not truncated\n", __FILE__, __LINE__,
                   size);
            ++failures;
        }
        free(data);
    }

    /* The block rules, each broken once, give glyphpak_find_font's codes. */
    for (i = 0; i < sizeof damages / sizeof damages[0]; ++i) {
        const damage* d = &damages[i];
        const uint8_t* block = d->index == 1 ? odd_block : even_block;
        size_t block_size = d->index == 1 ? sizeof odd_block : sizeof even_block;
        size_t start = d->index == 1 ? 518 : 542;
        int status;
        if (d->index == 0 || d->expected == GLYPHPAK_E_BAD_FILL || d->position < start ||
            d->position >= start + block_size) {
            continue;
        }
        data = exact_copy(block, block_size);
        data[d->position - start] = d->value;
        status = glyphpak_open_font(&font, data, block_size);
        if (status != d->expected) {
            printf("%s:%d: bare block, %s: %d, expected %d\n", __FILE__, __LINE__, d->what, status,
                   d->expected);
            ++failures;
        }
        free(data);
    }
}

/* ---- UTF-8 and code maps. ---- */

typedef struct utf8_case {
    const char* what;
    const char* bytes;
    size_t length;
    uint32_t points[6]; /* GLYPHPAK_NOT_UTF8 for each malformed sequence */
    size_t count;
} utf8_case;

#define BAD GLYPHPAK_NOT_UTF8

/* The characters each input is read as: a malformed sequence is its longest prefix that could
 * begin a character, at least one byte, as Python's codec replaces it (test_runtime.py checks
 * the same bytes and random ones against Python). */
static const utf8_case utf8_cases[] = {
    {"ASCII and a NUL", "a\0b", 3, {0x61, 0, 0x62}, 3},
    {"23 degrees",
     "23\xC2\xB0"
     "C",
     5,
     {0x32, 0x33, 0xB0, 0x43},
     4},
    {"two, three and four bytes",
     "\xC3\xBF\xE2\x82\xAC\xF0\x9F\x98\x80",
     9,
     {0xFF, 0x20AC, 0x1F600},
     3},
    {"the last code point", "\xF4\x8F\xBF\xBF", 4, {0x10FFFF}, 1},
    {"past U+10FFFF", "\xF4\x90\x80\x80", 4, {BAD, BAD, BAD, BAD}, 4},
    {"a lead byte past F4", "\xF5\x80", 2, {BAD, BAD}, 2},
    {"a stray continuation",
     "\x80"
     "a",
     2,
     {BAD, 0x61},
     2},
    {"overlong 2 bytes", "\xC0\xAF", 2, {BAD, BAD}, 2},
    {"overlong 3 bytes", "\xE0\x80\xAF", 3, {BAD, BAD, BAD}, 3},
    {"overlong 4 bytes", "\xF0\x80\x80\xAF", 4, {BAD, BAD, BAD, BAD}, 4},
    {"a surrogate", "\xED\xA0\x80", 3, {BAD, BAD, BAD}, 3},
    {"the last before the surrogates", "\xED\x9F\xBF", 3, {0xD7FF}, 1},
    {"a bad second byte", "\xE2\x28\xA1", 3, {BAD, 0x28, BAD}, 3},
    {"a bad third byte", "\xE2\x82\x28", 3, {BAD, 0x28}, 2},
    {"cut after two of three", "a\xE2\x82", 3, {0x61, BAD}, 2},
    {"cut after three of four", "\xF0\x9F\x98", 3, {BAD}, 1},
    {"cut after the lead", "\xC3", 1, {BAD}, 1},
};

static void test_utf8(void) {
    size_t i;
    for (i = 0; i < sizeof utf8_cases / sizeof utf8_cases[0]; ++i) {
        const utf8_case* c = &utf8_cases[i];
        /* An exact copy: a read past `length` shows under AddressSanitizer. */
        char* text = (char*)exact_copy((const uint8_t*)c->bytes, c->length);
        size_t at = 0, count = 0;
        while (at < c->length && count < 6) {
            uint32_t point = glyphpak_next_utf8(text, c->length, &at);
            if (point != c->points[count]) {
                printf("%s:%d: %s: character %zu is %lx, expected %lx\n", __FILE__, __LINE__,
                       c->what, count, (unsigned long)point, (unsigned long)c->points[count]);
                ++failures;
            }
            ++count;
        }
        if (count != c->count || at != c->length) {
            printf("%s:%d: %s: %zu characters ending at %zu, expected %zu\n", __FILE__, __LINE__,
                   c->what, count, at, c->count);
            ++failures;
        }
        free(text);
    }
}

/* Part of a code page with its codes: 0xA8 is U+0401, 0xB8 U+0451, 0xB9 U+2116 (the numero
 * sign); ASCII is its own code. */
static const uint16_t cyrillic_points[] = {0xB0, 0x401, 0x451, 0x2116};
static const uint8_t cyrillic_codes[] = {0xB0, 0xA8, 0xB8, 0xB9};
static const glyphpak_code_map cyrillic = {cyrillic_points, NULL, cyrillic_codes, 4, 0, 128};
/* Dense codes: the degree sign and two letters at 127 to 129, ASCII below 127 its own code. */
static const uint16_t dense_points[] = {0xB0, 0xC4, 0xD6};
static const glyphpak_code_map dense = {dense_points, NULL, NULL, 3, 127, 127};
/* Code points past the Basic Multilingual Plane; nothing is its own code. */
static const uint32_t wide_points[] = {0x41, 0x2190, 0x1F600};
static const glyphpak_code_map wide = {NULL, wide_points, NULL, 3, 200, 0};
/* Codes past 255 are none. */
static const uint16_t past_points[] = {0x100, 0x101};
static const glyphpak_code_map past = {past_points, NULL, NULL, 2, 255, 0};
static const glyphpak_code_map no_pairs = {NULL, NULL, NULL, 0, 0, 0};
static const glyphpak_code_map ascii_only = {NULL, NULL, NULL, 0, 0, 128};
/* identity_below is at most 128: a larger value still maps no code point from 128 up. */
static const glyphpak_code_map too_high = {NULL, NULL, NULL, 0, 0, 200};

static void test_code_maps(void) {
    static const struct {
        const char* what;
        const glyphpak_code_map* map;
        uint32_t code_point;
        int code;
    } cases[] = {
        {"the first", &cyrillic, 0xB0, 0xB0},
        {"the middle", &cyrillic, 0x401, 0xA8},
        {"the last", &cyrillic, 0x2116, 0xB9},
        {"ASCII, its own code", &cyrillic, 0x41, 0x41},
        {"the last ASCII", &cyrillic, 0x7F, 0x7F},
        {"the first past ASCII, not held", &cyrillic, 0x80, -1},
        {"between two", &cyrillic, 0x402, -1},
        {"past the last", &cyrillic, 0x2117, -1},
        {"a code is not a code point", &cyrillic, 0xA8, -1},
        {"malformed UTF-8", &cyrillic, GLYPHPAK_NOT_UTF8, -1},
        {"dense: the first", &dense, 0xB0, 127},
        {"dense: the second", &dense, 0xC4, 128},
        {"dense: the last", &dense, 0xD6, 129},
        {"dense: below identity_below", &dense, 0x7E, 0x7E},
        {"dense: code 127 is another character", &dense, 0x7F, -1},
        {"dense: not held", &dense, 0xC5, -1},
        {"wide: the first", &wide, 0x41, 200},
        {"wide: past the plane", &wide, 0x1F600, 202},
        {"wide: nothing is its own code", &wide, 0x42, -1},
        {"wide: the plane's last", &wide, 0xFFFF, -1},
        {"a code of 255", &past, 0x100, 255},
        {"a code of 256", &past, 0x101, -1},
        {"no pairs", &no_pairs, 0x41, -1},
        {"no pairs: code point 0", &no_pairs, 0, -1},
        {"ASCII only", &ascii_only, 0, 0},
        {"ASCII only: 127", &ascii_only, 0x7F, 0x7F},
        {"ASCII only: 128", &ascii_only, 0x80, -1},
        {"identity_below past 128", &too_high, 0x80, -1},
        {"no map: 0", NULL, 0, 0},
        {"no map: Latin-1's last", NULL, 0xFF, 0xFF},
        {"no map: past Latin-1", NULL, 0x100, -1},
        {"no map: malformed UTF-8", NULL, GLYPHPAK_NOT_UTF8, -1},
    };
    size_t i;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        int code = glyphpak_map_code_point(cases[i].map, cases[i].code_point);
        if (code != cases[i].code) {
            printf("%s:%d: code map, %s: U+%04lX gives %d, expected %d\n", __FILE__, __LINE__,
                   cases[i].what, (unsigned long)cases[i].code_point, code, cases[i].code);
            ++failures;
        }
    }
}

/* A block drawing the codes 0xB0 and 0xB8, each a full 2 x 2 square, monospaced 3 wide. */
static const uint8_t squares_block[] = {
    0x02, 0xB0, 0xB8, 0x03, /* height 2, codes 0xB0..0xB8, max width 3, monospaced */
    0x16, 0x00, 0,    0,    0, 0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0, 0x1A, 0x00, 0x02, 0x01, 0x03, 0x03, /* 0xB0 at 22 */
    0x02, 0x01, 0x03, 0x03,                                        /* 0xB8 at 26 */
};

static void test_utf8_text(void) {
    glyphpak_font font;
    canvas c;
    CHECK_EQ(glyphpak_open_font(&font, squares_block, sizeof squares_block), 0);
    /* "\xC2\xB0" is one character, the degree sign (code 0xB0): 3 pixels; as bytes it is two
     * characters without glyphs (C2) and with one (B0): 3 + 1 + 3. */
    CHECK_EQ(glyphpak_text_width_utf8(&font, "\xC2\xB0", 2, 1, NULL), 3);
    CHECK_EQ(glyphpak_text_width(&font, "\xC2\xB0", 2, 1), 7);
    /* Malformed sequences and unmapped code points are characters without glyphs: E2 82 (cut)
     * is one, U+0402 another. */
    CHECK_EQ(glyphpak_text_width_utf8(&font, "\xE2\x82", 2, 0, NULL), 3);
    CHECK_EQ(glyphpak_text_width_utf8(&font, "\xD1\x91\xD0\x82", 4, 1, &cyrillic), 3 + 1 + 3);
    {
        /* "23°C" of a UTF-8 source (5 bytes) lays out as the Latin-1 bytes 32 33 B0 43: 2 and 3
         * without glyphs (3 each), the degree sign's square at 8, C without a glyph. */
        static const char* const expected[CANVAS_HEIGHT] = {
            "........##......", "........##......", "................",
            "................", "................",
        };
        CHECK_EQ(glyphpak_text_width_utf8(&font,
                                          "23\xC2\xB0"
                                          "C",
                                          5, 1, NULL),
                 15);
        CHECK_EQ(glyphpak_text_width(&font,
                                     "23\xB0"
                                     "C",
                                     4, 1),
                 15);
        clear_canvas(&c, 16, 0, 0);
        glyphpak_draw_utf8(&font,
                           "23\xC2\xB0"
                           "C",
                           5, 0, 0, 1, NULL, plot_on_canvas, &c);
        check_canvas(&c, expected, __LINE__);
        clear_canvas(&c, 16, 0, 0);
        glyphpak_draw_text(&font,
                           "23\xB0"
                           "C",
                           4, 0, 0, 1, plot_on_canvas, &c);
        check_canvas(&c, expected, __LINE__);
    }
    {
        /* U+0451 (0xB8 in the map), U+0402 (none), U+00B0 (0xB0), spacing 1: squares at 0 and
         * 8, plotted from (1, 0). */
        static const char* const expected[CANVAS_HEIGHT] = {
            ".##......##.", ".##......##.", "............", "............", "............",
        };
        clear_canvas(&c, 12, 0, 0);
        glyphpak_draw_utf8(&font, "\xD1\x91\xD0\x82\xC2\xB0", 6, 1, 0, 1, &cyrillic, plot_on_canvas,
                           &c);
        check_canvas(&c, expected, __LINE__);
        CHECK_EQ(c.plots, 8);
        CHECK_EQ(c.outside, 0);
    }
}

/* ---- Framebuffers: the blits against the callback path. ---- */

static unsigned long random_state = 12345;

static unsigned random_below(unsigned n) {
    random_state = random_state * 1103515245ul + 12345ul;
    return (unsigned)((random_state >> 16) & 0x7FFFu) % n;
}

typedef struct reference {
    const glyphpak_framebuffer* fb;
    glyphpak_ink ink;
} reference;

/* The callback path's picture: each plotted pixel inside the framebuffer, one at a time. */
static void plot_reference(void* context, int x, int y) {
    const reference* r = (const reference*)context;
    unsigned bit;
    uint8_t* byte;
    if (x < 0 || y < 0 || (unsigned)x >= r->fb->width || (unsigned)y >= r->fb->height) {
        return;
    }
    byte = test_pixel_byte(r->fb, (unsigned)x, (unsigned)y, &bit);
    if (r->ink == GLYPHPAK_INK_SET) {
        *byte = (uint8_t)(*byte | (1u << bit));
    } else if (r->ink == GLYPHPAK_INK_CLEAR) {
        *byte = (uint8_t)(*byte & ~(1u << bit));
    } else {
        *byte = (uint8_t)(*byte ^ (1u << bit));
    }
}

/* A random proportional or monospaced block of codes 32..39 in `out` (its size returned):
 * heights up to 40, widths up to 40 (up to 127 and 100 rows for one font in eight), some codes
 * not drawn, random ink. */
static size_t random_block(uint8_t* out, size_t capacity) {
    unsigned large = random_below(8) == 0;
    unsigned height = 1 + random_below(large ? 100 : 40);
    unsigned max_width = 1 + random_below(large ? 127 : 40);
    unsigned code, at = 4 + 2 * 8;
    memset(out, 0, capacity);
    out[0] = (uint8_t)height;
    out[1] = 32;
    out[2] = 39;
    out[3] = (uint8_t)(max_width | (random_below(2) ? 0x80u : 0u));
    for (code = 0; code < 8; ++code) {
        unsigned width = 1 + random_below(max_width), bytes = (width + 7) / 8, i;
        if (random_below(5) == 0) {
            continue;
        }
        if (code == 0) {
            width = max_width; /* the maximum is some glyph's width */
            bytes = (width + 7) / 8;
        }
        if (at + 2 + height * bytes > capacity) {
            break;
        }
        out[4 + 2 * code] = (uint8_t)at;
        out[5 + 2 * code] = (uint8_t)(at >> 8);
        out[at] = (uint8_t)width;
        out[at + 1] = (uint8_t)bytes;
        for (i = 0; i < height * bytes; ++i) {
            unsigned used = i % bytes == bytes - 1 ? width - 8 * (bytes - 1) : 8;
            out[at + 2 + i] = (uint8_t)(random_below(256) & ((1u << used) - 1u));
        }
        at += 2 + height * bytes;
    }
    return at;
}

#define GUARD 16u
#define GUARD_BYTE 0xA5u

/* Each layout's own calls, in the order of glyphpak_layout. */
typedef void text_blit(const glyphpak_font* font, const char* text, size_t length, int x, int y,
                       unsigned spacing, const glyphpak_framebuffer* fb, glyphpak_ink ink);
typedef void utf8_blit(const glyphpak_font* font, const char* text, size_t length, int x, int y,
                       unsigned spacing, const glyphpak_code_map* map,
                       const glyphpak_framebuffer* fb, glyphpak_ink ink);
typedef void glyph_blit(const glyphpak_glyph* glyph, int x, int y, const glyphpak_framebuffer* fb,
                        glyphpak_ink ink);
static text_blit* const text_blits[] = {
    glyphpak_blit_text_rows_lsb_first, glyphpak_blit_text_rows_msb_first, glyphpak_blit_text_pages};
static utf8_blit* const utf8_blits[] = {
    glyphpak_blit_utf8_rows_lsb_first, glyphpak_blit_utf8_rows_msb_first, glyphpak_blit_utf8_pages};
static glyph_blit* const glyph_blits[] = {glyphpak_blit_rows_lsb_first,
                                          glyphpak_blit_rows_msb_first, glyphpak_blit_pages};

/* How a round of test_blits_against_callback blits. */
enum { BY_LAYOUT, DIRECT, ONE_GLYPH, WAYS };

static void test_blits_against_callback(void) {
    static uint8_t block[20000];
    static const glyphpak_layout layouts[] = {GLYPHPAK_ROWS_LSB_FIRST, GLYPHPAK_ROWS_MSB_FIRST,
                                              GLYPHPAK_PAGES};
    static const glyphpak_ink inks[] = {GLYPHPAK_INK_SET, GLYPHPAK_INK_CLEAR, GLYPHPAK_INK_INVERT};
    unsigned round, reported = 0, way;

    for (round = 0; round < 6000; ++round) {
        glyphpak_font font;
        glyphpak_framebuffer fb, expected_fb;
        reference r;
        char text[12];
        size_t length = random_below(12), i, bytes;
        uint8_t *blitted, *expected;
        int x, y;
        size_t size = random_block(block, sizeof block);

        if (glyphpak_open_font(&font, block, size) != 0) {
            printf("%s:%d: a random block is refused\n", __FILE__, __LINE__);
            ++failures;
            return;
        }
        for (i = 0; i < length; ++i) {
            text[i] = (char)(31 + random_below(10)); /* 31 and 40 have no glyph */
        }
        fb.layout = layouts[round % 3];
        fb.width = random_below(70);
        fb.height = random_below(50);
        fb.stride = test_stride(fb.layout, fb.width) + random_below(3);
        if (random_below(10) == 0 && fb.stride > 0) {
            fb.stride -= 1; /* narrower than the width: the stride holds */
        }
        bytes = test_framebuffer_bytes(&fb);
        blitted = (uint8_t*)malloc(bytes + 2 * GUARD);
        expected = (uint8_t*)malloc(bytes + 2 * GUARD);
        if (blitted == NULL || expected == NULL) {
            printf("out of memory\n");
            exit(2);
        }
        for (i = 0; i < bytes + 2 * GUARD; ++i) {
            blitted[i] =
                (uint8_t)(i < GUARD || i >= GUARD + bytes ? GUARD_BYTE : random_below(256));
        }
        memcpy(expected, blitted, bytes + 2 * GUARD);
        fb.pixels = blitted + GUARD;
        expected_fb = fb;
        expected_fb.pixels = expected + GUARD;
        /* What the stride holds: the reference clips to it as the blits do. */
        if (fb.layout == GLYPHPAK_PAGES && expected_fb.width > fb.stride) {
            expected_fb.width = fb.stride;
        } else if (fb.layout != GLYPHPAK_PAGES && expected_fb.width > 8 * fb.stride) {
            expected_fb.width = 8 * fb.stride;
        }
        x = (int)random_below(fb.width + 2 * font.max_width + 2) - (int)font.max_width - 1 -
            (int)random_below(2) * (int)(length * font.max_width);
        y = (int)random_below(fb.height + 2 * font.height + 2) - (int)font.height - 1;
        r.fb = &expected_fb;
        r.ink = inks[(round / 3) % 3];
        way = (round / 9) % WAYS;
        if (way == ONE_GLYPH) {
            /* A glyph call draws what the text call draws of a text of that one glyph. */
            glyphpak_glyph glyph;
            length = length > 0 ? 1 : 0;
            if (length == 1 && glyphpak_find_glyph(&font, (unsigned char)text[0], &glyph) == 0) {
                fb.layout = (glyphpak_layout)(round % 5); /* not read */
                glyphpak_draw_text(&font, text, 1, x, y, 0, plot_reference, &r);
                glyph_blits[round % 3](&glyph, x, y, &fb, r.ink);
                fb.layout = layouts[round % 3];
            }
        } else if (round % 2 == 0) {
            glyphpak_draw_text(&font, text, length, x, y, round % 4, plot_reference, &r);
            if (way == DIRECT) {
                fb.layout = (glyphpak_layout)(round % 5); /* not read */
                text_blits[round % 3](&font, text, length, x, y, round % 4, &fb, r.ink);
                fb.layout = layouts[round % 3];
            } else {
                glyphpak_blit_text(&font, text, length, x, y, round % 4, &fb, r.ink);
            }
        } else {
            glyphpak_draw_utf8(&font, text, length, x, y, round % 4, NULL, plot_reference, &r);
            if (way == DIRECT) {
                fb.layout = (glyphpak_layout)(round % 5); /* not read */
                utf8_blits[round % 3](&font, text, length, x, y, round % 4, NULL, &fb, r.ink);
                fb.layout = layouts[round % 3];
            } else {
                glyphpak_blit_utf8(&font, text, length, x, y, round % 4, NULL, &fb, r.ink);
            }
        }
        if (memcmp(blitted, expected, bytes + 2 * GUARD) != 0 && reported++ < 5) {
            printf("%s:%d: round %u: way %u, layout %d, ink %d, %ux%u stride %u, text of %zu at "
                   "(%d, %d), font %ux%u: the blit differs from the callback path\n",
                   __FILE__, __LINE__, round, way, (int)layouts[round % 3], (int)r.ink, fb.width,
                   fb.height, fb.stride, length, x, y, font.max_width, font.height);
            ++failures;
        }
        for (i = 0; i < GUARD; ++i) {
            if (blitted[i] != GUARD_BYTE || blitted[GUARD + bytes + i] != GUARD_BYTE) {
                printf("%s:%d: round %u: a guard byte changed\n", __FILE__, __LINE__, round);
                ++failures;
                break;
            }
        }
        free(blitted);
        free(expected);
    }
}

/* A worked example of each layout: "AB" of the even font (A 3 wide, B at x 5 + 1) drawn at
 * (1, 1) on a 12 x 5 framebuffer. Rows of the picture:
 *   ............
 *   ..#....##...
 *   .#.#...#.##.
 *   .###...###..
 *   ............ */
static void test_blit_layouts(void) {
    uint8_t bytes[TWO_FONTS_SIZE];
    glyphpak_package package;
    glyphpak_font even;
    uint8_t pixels[16];
    glyphpak_framebuffer fb;
    /* Rows, bit 0 leftmost: row 1 is pixels 2, 7, 8 = 0x84 0x01; row 2 is 1, 3, 7, 9, 10 =
     * 0x8A 0x06; row 3 is 1, 2, 3, 7, 8, 9 = 0x8E 0x03. */
    static const uint8_t lsb[10] = {0, 0, 0x84, 0x01, 0x8A, 0x06, 0x8E, 0x03, 0, 0};
    /* Bit 7 leftmost: the same rows with each byte's bits reversed. */
    static const uint8_t msb[10] = {0, 0, 0x21, 0x80, 0x51, 0x60, 0x71, 0xC0, 0, 0};
    /* Pages of 8 rows, one byte per column, bit 0 the top row: column 1 has rows 2, 3 = 0x0C,
     * column 2 rows 1, 3 = 0x0A, column 3 rows 2, 3, column 7 rows 1 to 3 = 0x0E, column 8
     * rows 1, 3, column 9 rows 2, 3, column 10 row 2 = 0x04. */
    static const uint8_t pages[12] = {0, 0x0C, 0x0A, 0x0C, 0, 0, 0, 0x0E, 0x0A, 0x0C, 0x04, 0};

    two_fonts(bytes);
    CHECK_EQ(glyphpak_open(&package, bytes, sizeof bytes), 0);
    CHECK_EQ(glyphpak_find_font(&package, 3, &even), 0);

    fb.pixels = pixels;
    fb.width = 12;
    fb.height = 5;
    fb.stride = 2;
    fb.layout = GLYPHPAK_ROWS_LSB_FIRST;
    memset(pixels, 0, sizeof pixels);
    glyphpak_blit_text(&even, "AB", 2, 1, 1, 1, &fb, GLYPHPAK_INK_SET);
    CHECK(memcmp(pixels, lsb, sizeof lsb) == 0);

    fb.layout = GLYPHPAK_ROWS_MSB_FIRST;
    memset(pixels, 0, sizeof pixels);
    glyphpak_blit_text(&even, "AB", 2, 1, 1, 1, &fb, GLYPHPAK_INK_SET);
    CHECK(memcmp(pixels, msb, sizeof msb) == 0);
    /* Inverting twice restores; clearing on a lit framebuffer leaves the background lit. */
    glyphpak_blit_text(&even, "AB", 2, 1, 1, 1, &fb, GLYPHPAK_INK_INVERT);
    CHECK_EQ(pixels[2] | pixels[3] | pixels[4] | pixels[5] | pixels[6] | pixels[7], 0);
    memset(pixels, 0xFF, sizeof pixels);
    glyphpak_blit_text(&even, "AB", 2, 1, 1, 1, &fb, GLYPHPAK_INK_CLEAR);
    CHECK_EQ(pixels[2], 0xFF & ~0x21);
    CHECK_EQ(pixels[7], 0xFF & ~0xC0);
    CHECK_EQ(pixels[0], 0xFF);
    CHECK_EQ(pixels[10], 0xFF); /* past the framebuffer */

    fb.layout = GLYPHPAK_PAGES;
    fb.stride = 12;
    memset(pixels, 0, sizeof pixels);
    glyphpak_blit_text(&even, "AB", 2, 1, 1, 1, &fb, GLYPHPAK_INK_SET);
    CHECK(memcmp(pixels, pages, sizeof pages) == 0);
    /* A layout that is none of the three draws nothing through the run-time choice; a
     * layout's own call draws in its layout, whatever fb.layout says. */
    fb.layout = (glyphpak_layout)7;
    memset(pixels, 0, sizeof pixels);
    glyphpak_blit_text(&even, "AB", 2, 1, 1, 1, &fb, GLYPHPAK_INK_SET);
    CHECK_EQ(pixels[1] | pixels[2] | pixels[7], 0);
    glyphpak_blit_text_pages(&even, "AB", 2, 1, 1, 1, &fb, GLYPHPAK_INK_SET);
    CHECK(memcmp(pixels, pages, sizeof pages) == 0);
    fb.stride = 2;
    memset(pixels, 0, sizeof pixels);
    glyphpak_blit_utf8_rows_msb_first(&even, "AB", 2, 1, 1, 1, NULL, &fb, GLYPHPAK_INK_SET);
    CHECK(memcmp(pixels, msb, sizeof msb) == 0);
}

/* A value that is none of the inks changes nothing, through every call of every layout. */
static void test_blit_unknown_ink(void) {
    uint8_t bytes[TWO_FONTS_SIZE];
    glyphpak_package package;
    glyphpak_font even;
    glyphpak_glyph a;
    uint8_t pixels[16];
    glyphpak_framebuffer fb = {pixels, 12, 5, 12, GLYPHPAK_PAGES};
    static const int inks[] = {-1, 3, 255};
    unsigned layout, i, k;

    two_fonts(bytes);
    CHECK_EQ(glyphpak_open(&package, bytes, sizeof bytes), 0);
    CHECK_EQ(glyphpak_find_font(&package, 3, &even), 0);
    CHECK_EQ(glyphpak_find_glyph(&even, 'A', &a), 0);
    for (layout = 0; layout < 3; ++layout) {
        for (i = 0; i < sizeof inks / sizeof inks[0]; ++i) {
            glyphpak_ink ink = (glyphpak_ink)inks[i];
            fb.layout = (glyphpak_layout)layout;
            memset(pixels, 0x5A, sizeof pixels);
            glyphpak_blit_text(&even, "AB", 2, 1, 1, 1, &fb, ink);
            glyphpak_blit_utf8(&even, "AB", 2, 1, 1, 1, NULL, &fb, ink);
            text_blits[layout](&even, "AB", 2, 1, 1, 1, &fb, ink);
            utf8_blits[layout](&even, "AB", 2, 1, 1, 1, NULL, &fb, ink);
            glyph_blits[layout](&a, 1, 1, &fb, ink);
            for (k = 0; k < sizeof pixels; ++k) {
                CHECK_EQ(pixels[k], 0x5A);
            }
        }
    }
}

/* ---- The int range: where a line leaves it, it stops. ---- */

static void test_int_range(void) {
    uint8_t bytes[TWO_FONTS_SIZE];
    glyphpak_package package;
    glyphpak_font even;
    canvas c;
    static const char* const expected[CANVAS_HEIGHT] = {
        ".#......", "#.#.....", "###.....", "........", "........",
    };

    two_fonts(bytes);
    CHECK_EQ(glyphpak_open(&package, bytes, sizeof bytes), 0);
    CHECK_EQ(glyphpak_find_font(&package, 3, &even), 0);
    /* The width saturates instead of wrapping. */
    CHECK_EQ(glyphpak_text_width(&even, "AB", 2, UINT_MAX - 3) == UINT_MAX, 1);
    CHECK_EQ(glyphpak_text_width(&even, "AB", 2, UINT_MAX - 11) == UINT_MAX - 1, 1);
    /* A at INT_MAX - 7 fits (its last pixel at INT_MAX - 5); B would start at INT_MAX - 2 and
     * its 4 pixels reach past INT_MAX: the line stops there. */
    clear_canvas(&c, 8, 7 - INT_MAX, 0);
    glyphpak_draw_text(&even, "ABA", 3, INT_MAX - 7, 0, 0, plot_on_canvas, &c);
    check_canvas(&c, expected, __LINE__);
    CHECK_EQ(c.outside, 0);
    /* Rows past INT_MAX are not plotted: only A's top row at y = INT_MAX. */
    clear_canvas(&c, 8, 0, 0);
    glyphpak_draw_text(&even, "A", 1, 0, INT_MAX, 0, plot_on_canvas, &c);
    CHECK_EQ(c.plots, 1);
}

static void test_error_texts(void) {
    int code, other;
    CHECK(strcmp(glyphpak_error_text(0), "no error") == 0);
    CHECK(strcmp(glyphpak_error_text(GLYPHPAK_E_NO_FONT), "no font at this index") == 0);
    CHECK(strcmp(glyphpak_error_text(1), "unknown error") == 0);
    CHECK(strcmp(glyphpak_error_text(GLYPHPAK_E_LAST - 1), "unknown error") == 0);
    for (code = GLYPHPAK_E_NO_GLYPH; code < 0; ++code) {
        const char* text = glyphpak_error_text(code);
        CHECK(text[0] != '\0' && strcmp(text, "unknown error") != 0);
        for (other = code + 1; other < 0; ++other) {
            CHECK(strcmp(text, glyphpak_error_text(other)) != 0);
        }
    }
}

/* A compact block, which this decoder, built without GLYPHPAK_COMPACT, refuses by its mark. */
static void test_compact_block_refused(void) {
    static const uint8_t compact[] = {0xC1, 0x03, 0x41, 0x41, 0x05, 0x00, 0, 0,    0,
                                      0,    0,    0,    0,    0,    0,    0, 0xFF, 0xFF};
    glyphpak_font font;
#ifndef GLYPHPAK_COMPACT
    CHECK_EQ(glyphpak_open_font(&font, compact, sizeof compact), GLYPHPAK_E_NO_COMPACT);
#endif
    (void)font;
    (void)compact;
}

int main(void) {
    test_compact_block_refused();
    test_two_font_package();
    test_text();
    test_damaged_packages();
    test_truncations();
    test_short_files();
    test_size_limit();
    test_error_texts();
    test_bare_blocks();
    test_utf8();
    test_code_maps();
    test_utf8_text();
    test_blit_layouts();
    test_blit_unknown_ink();
    test_blits_against_callback();
    test_int_range();
    if (failures != 0) {
        printf("runtime_test: %d checks failed\n", failures);
        return 1;
    }
    printf("runtime_test: all checks passed\n");
    return 0;
}
