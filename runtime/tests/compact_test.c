/* Unit tests of the compact block decoder (built with GLYPHPAK_COMPACT) on a block worked out
 * here bit by bit: the two letters of the glyph rows' worked example (65 ".#." "#.#" "###", 66
 * "##.." "#.##" "###.", height 3, monospaced, maximum width 5), each rule broken once, and every
 * truncation. Each block is copied into a buffer of exactly its size, so that a read past its
 * end shows under AddressSanitizer. */
#include "glyphpak_font.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures;

#define CHECK_EQ(actual, expected)                                                                 \
    do {                                                                                           \
        long actual_ = (long)(actual), expected_ = (long)(expected);                               \
        if (actual_ != expected_) {                                                                \
            printf("%s:%d: %s is %ld, expected %ld\n", __FILE__, __LINE__, #actual, actual_,       \
                   expected_);                                                                     \
            ++failures;                                                                            \
        }                                                                                          \
    } while (0)

/* The plain block: header, offsets 8 and 13, the records (width, bytes per row, rows). */
static const uint8_t plain_block[] = {0x03, 0x41, 0x42, 0x05, 0x08, 0x00, 0x0D, 0x00, 0x03,
                                      0x01, 0x02, 0x05, 0x07, 0x04, 0x01, 0x03, 0x0D, 0x07};

/* Fields: width 3 + 1 bit (3, 4); rows 3, no bits; left and top 0; columns 3 + 1 bit. Glyph 65
 * at bit 0: width 0, columns 0, rows 010, 0 101, 0 111 (13 bits); glyph 66 at bit 13: width 1,
 * columns 1, 1100, 0 1011, 0 1110 (16 bits). Bits 0 to 28, bit 0 of each byte first: 48 FD D1 0E.
 */
static const uint8_t compact_block[] = {
    0xC1, 0x03, 0x41, 0x42, 0x05, 0x00,                         /* mark, header, unit 0 */
    0x03, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x01, /* the five fields */
    0x00, 0x00, 0x0D, 0x00,                                     /* offsets 0 and 13 */
    0x48, 0xFD, 0xD1, 0x0E,                                     /* the glyph bits */
};

static int open_copy(const uint8_t* bytes, size_t size, glyphpak_font* font) {
    uint8_t* copy = (uint8_t*)malloc(size > 0 ? size : 1);
    int status;
    memcpy(copy, bytes, size);
    status = glyphpak_open_font(font, copy, size);
    free(copy);
    return status;
}

typedef struct canvas {
    char cells[3][12];
} canvas;

static void plot(void* context, int x, int y) {
    canvas* c = (canvas*)context;
    if (x >= 0 && x < 12 && y >= 0 && y < 3) {
        c->cells[y][x] = '#';
    }
}

static void test_worked_block(void) {
    static const char* const expected[3] = {".#....##....", "#.#...#.##..", "###...###..."};
    glyphpak_font plain, compact;
    glyphpak_glyph glyph;
    uint8_t cell[3];
    canvas a;
    int y;
    CHECK_EQ(glyphpak_open_font(&plain, plain_block, sizeof plain_block), 0);
    CHECK_EQ(glyphpak_open_font(&compact, compact_block, sizeof compact_block), 0);
    CHECK_EQ(compact.compact, 1);
    CHECK_EQ(compact.height, 3);
    CHECK_EQ(compact.first, 0x41);
    CHECK_EQ(compact.last, 0x42);
    CHECK_EQ(compact.max_width, 5);
    CHECK_EQ(compact.proportional, 0);
    CHECK_EQ(glyphpak_find_glyph(&compact, 0x40, &glyph), GLYPHPAK_E_NO_GLYPH);
    CHECK_EQ(glyphpak_find_glyph(&compact, 0x43, &glyph), GLYPHPAK_E_NO_GLYPH);
    CHECK_EQ(glyphpak_find_glyph(&compact, 0x42, &glyph), 0);
    CHECK_EQ(glyph.width, 4);
    CHECK_EQ(glyph.bytes_per_row, 1);
    CHECK_EQ(glyph.rows == NULL, 1);
    glyphpak_decode_glyph(&compact, &glyph, cell);
    CHECK_EQ(glyph.rows == cell, 1);
    CHECK_EQ(cell[0], 0x03);
    CHECK_EQ(cell[1], 0x0D);
    CHECK_EQ(cell[2], 0x07);
    /* "AB" with spacing 1, monospaced: A at 0, B at 6. */
    memset(&a, '.', sizeof a);
    glyphpak_draw_text(&compact, "AB", 2, 0, 0, 1, plot, &a);
    for (y = 0; y < 3; ++y) {
        if (memcmp(a.cells[y], expected[y], 12) != 0) {
            printf("%s:%d: row %d is %.12s, expected %s\n", __FILE__, __LINE__, y, a.cells[y],
                   expected[y]);
            ++failures;
        }
    }
    CHECK_EQ(glyphpak_text_width(&compact, "AB", 2, 1), 11);
}

/* "AB" (spacing 1: A at x, B at x + 6) blitted with ink set into rows 16 pixels wide and 3
 * high, stride 2: each row's two bytes worked out from the
 * letters' pixels, bit 0 or bit 7 leftmost. A box that lies across the width is ORed in
 * straight from its bits, one cut by a side goes through the glyph kernel. `tall`: the block
 * with a cell of 5 rows whose boxes start at row 2 (height 5, top base 2). The 16 bytes after
 * the rows must stay as they were. */
static void test_blits_into_rows(void) {
    static const struct {
        const char* what;
        int tall, x, y;
        glyphpak_layout layout;
        uint8_t rows[6];
    } cases[] = {
        /* clang-format off */
        {"both inside", 0, 3, 0, GLYPHPAK_ROWS_LSB_FIRST, {0x10, 0x06, 0x28, 0x1A, 0x38, 0x0E}},
        {"both inside", 0, 3, 0, GLYPHPAK_ROWS_MSB_FIRST, {0x08, 0x60, 0x14, 0x58, 0x1C, 0x70}},
        {"cut at the top", 0, 3, -1, GLYPHPAK_ROWS_LSB_FIRST, {0x28, 0x1A, 0x38, 0x0E, 0, 0}},
        {"cut at the top", 0, 3, -1, GLYPHPAK_ROWS_MSB_FIRST, {0x14, 0x58, 0x1C, 0x70, 0, 0}},
        {"cut at the bottom", 0, 3, 2, GLYPHPAK_ROWS_LSB_FIRST, {0, 0, 0, 0, 0x10, 0x06}},
        {"cut at the bottom", 0, 3, 2, GLYPHPAK_ROWS_MSB_FIRST, {0, 0, 0, 0, 0x08, 0x60}},
        {"A cut on the left", 0, -1, 0, GLYPHPAK_ROWS_LSB_FIRST, {0x61, 0, 0xA2, 0x01, 0xE3, 0}},
        /* A's pixels in the last byte of each row, B past the width. */
        {"A at the right edge", 0, 13, 0, GLYPHPAK_ROWS_LSB_FIRST, {0, 0x40, 0, 0xA0, 0, 0xE0}},
        {"A at the right edge", 0, 13, 0, GLYPHPAK_ROWS_MSB_FIRST, {0, 0x02, 0, 0x05, 0, 0x07}},
        {"A cut on the right", 0, 14, 0, GLYPHPAK_ROWS_LSB_FIRST, {0, 0x80, 0, 0x40, 0, 0xC0}},
        {"tall, the boxes inside", 1, 3, -2, GLYPHPAK_ROWS_LSB_FIRST,
         {0x10, 0x06, 0x28, 0x1A, 0x38, 0x0E}},
        {"tall, a box row in the last row", 1, 3, 0, GLYPHPAK_ROWS_LSB_FIRST, {0, 0, 0, 0, 0x10, 0x06}},
        {"tall, the boxes below the rows", 1, 3, 1, GLYPHPAK_ROWS_LSB_FIRST, {0, 0, 0, 0, 0, 0}},
        {"tall, the boxes far below", 1, 3, 2, GLYPHPAK_ROWS_LSB_FIRST, {0, 0, 0, 0, 0, 0}},
        /* clang-format on */
    };
    uint8_t tall_block[sizeof compact_block];
    glyphpak_font font, tall;
    size_t i;
    memcpy(tall_block, compact_block, sizeof tall_block);
    tall_block[1] = 5;
    tall_block[12] = 2;
    CHECK_EQ(glyphpak_open_font(&font, compact_block, sizeof compact_block), 0);
    CHECK_EQ(glyphpak_open_font(&tall, tall_block, sizeof tall_block), 0);
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        static const uint8_t untouched[16] = {0};
        uint8_t* pixels = (uint8_t*)calloc(6 + sizeof untouched, 1);
        glyphpak_framebuffer fb;
        fb.pixels = pixels;
        fb.width = 16;
        fb.height = 3;
        fb.stride = 2;
        fb.layout = cases[i].layout;
        glyphpak_blit_text(cases[i].tall ? &tall : &font, "AB", 2, cases[i].x, cases[i].y, 1, &fb,
                           GLYPHPAK_INK_SET);
        if (memcmp(pixels, cases[i].rows, 6) != 0 ||
            memcmp(pixels + 6, untouched, sizeof untouched) != 0) {
            printf("%s:%d: %s, layout %d: %02x %02x %02x %02x %02x %02x\n", __FILE__, __LINE__,
                   cases[i].what, (int)cases[i].layout, pixels[0], pixels[1], pixels[2], pixels[3],
                   pixels[4], pixels[5]);
            ++failures;
        }
        free(pixels);
    }
}

static void test_broken_rules(void) {
    static const struct {
        const char* what;
        unsigned at;
        uint8_t value;
        int status;
    } cases[] = {
        {"height 0", 1, 0x00, GLYPHPAK_E_BAD_HEIGHT},
        {"height 101", 1, 101, GLYPHPAK_E_BAD_HEIGHT},
        {"first code above the last", 2, 0x43, GLYPHPAK_E_BAD_RANGE},
        {"maximum width 0", 4, 0x80, GLYPHPAK_E_BAD_MAX_WIDTH},
        {"offset unit 4", 5, 4, GLYPHPAK_E_BAD_COMPACT},
        {"a field of 8 bits", 7, 8, GLYPHPAK_E_BAD_COMPACT},
        /* Width base 5: B's width is 6. */
        {"a width above the maximum", 6, 5, GLYPHPAK_E_BAD_GLYPH_WIDTH},
        {"a width of 0", 6, 0xFF, GLYPHPAK_E_BAD_GLYPH_WIDTH},
        /* Columns base 4: A's box is 4 wide in a glyph 3 wide. */
        {"a box past the width", 14, 4, GLYPHPAK_E_BAD_INK_BOX},
        {"a box of no columns", 14, 0, GLYPHPAK_E_BAD_INK_BOX},
        /* Top base 1: 3 rows from row 1 in a cell of 3. */
        {"a box below the cell", 12, 1, GLYPHPAK_E_BAD_INK_BOX},
        /* B at bit 3 x 8: past the 32 bits. */
        {"an offset past the bits", 18, 0x1D, GLYPHPAK_E_BLOCK_TRUNCATED},
        {"an offset unit that moves B past the bits", 5, 2, GLYPHPAK_E_BLOCK_TRUNCATED},
    };
    size_t i;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        uint8_t block[sizeof compact_block];
        glyphpak_font font;
        int status;
        memcpy(block, compact_block, sizeof block);
        block[cases[i].at] = cases[i].value;
        status = open_copy(block, sizeof block, &font);
        if (status != cases[i].status) {
            printf("%s:%d: %s: %d (%s), expected %d\n", __FILE__, __LINE__, cases[i].what, status,
                   glyphpak_error_text(status), cases[i].status);
            ++failures;
        }
    }
    /* No glyph at all is a font still. */
    {
        uint8_t block[sizeof compact_block];
        glyphpak_font font;
        glyphpak_glyph glyph;
        memcpy(block, compact_block, sizeof block);
        memset(block + 16, 0xFF, 4);
        CHECK_EQ(glyphpak_open_font(&font, block, sizeof block), 0);
        CHECK_EQ(glyphpak_find_glyph(&font, 0x41, &glyph), GLYPHPAK_E_NO_GLYPH);
    }
}

static void test_truncations(void) {
    size_t size;
    for (size = 0; size < sizeof compact_block; ++size) {
        glyphpak_font font;
        int status = open_copy(compact_block, size, &font);
        if (status == 0) {
            printf("%s:%d: a block cut to %zu bytes opens\n", __FILE__, __LINE__, size);
            ++failures;
        }
    }
}

int main(void) {
    test_worked_block();
    test_blits_into_rows();
    test_broken_rules();
    test_truncations();
    if (failures != 0) {
        printf("compact_test: %d checks failed\n", failures);
        return 1;
    }
    printf("compact_test: all checks passed\n");
    return 0;
}
