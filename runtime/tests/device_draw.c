/* The drawing a firmware does, run the same on the host and on a Cortex-M0 system: the bundled
 * example (linked in as `glyphpak-tool export-c` output, once as the package and once as its
 * first font's bare block) and a 127 x 100 font drawn through the callback path and through the
 * blits, in each framebuffer layout and each ink. Prints every framebuffer in hex, so that the
 * two builds can be compared byte for byte, then the clock's ticks per character. Fails when a
 * blit differs from the callback path or a font is refused. The timed texts are drawn from
 * each font's plain and compact blocks through every path, each pair held to the same bytes.
 *
 * The fonts come from headers that runtime/check writes: example_package.h, digits_block.h,
 * large_block.h, and the same fonts' compact blocks in example_compact.h and large_compact.h,
 * which must draw the same framebuffers (the build defines GLYPHPAK_COMPACT). */
#include "board.h"
#include "digits_block.h"
#include "example_compact.h"
#include "example_package.h"
#include "framebuffers.h"
#include "glyphpak_font.h"
#include "large_block.h"
#include "large_compact.h"

#define FB_WIDTH 128u
#define FB_HEIGHT 104u /* the 100 rows of the large font and a little more */
#define FB_BYTES (FB_WIDTH * ((FB_HEIGHT + 7u) / 8u))

static uint8_t blitted[FB_BYTES];
static uint8_t plotted[FB_BYTES];
static uint8_t compacted[FB_BYTES];

/* ---- Printing -------------------------------------------------------------------------------- */

static void print_unsigned(uint32_t value) {
    char digits[11];
    unsigned at = sizeof digits - 1u;
    digits[at] = '\0';
    do {
        digits[--at] = (char)('0' + value % 10u);
        value /= 10u;
    } while (value != 0);
    board_print(digits + at);
}

/* Tenths as "N.D". */
static void print_tenths(uint32_t tenths) {
    char tenth[2] = {0, 0};
    print_unsigned(tenths / 10u);
    tenth[0] = (char)('0' + tenths % 10u);
    board_print(".");
    board_print(tenth);
}

static void print_bytes(const uint8_t* bytes, uint32_t count) {
    static const char hex[] = "0123456789abcdef";
    char line[65];
    uint32_t i = 0;
    while (i < count) {
        unsigned n = 0;
        for (; n < 32u && i < count; ++n, ++i) {
            line[2u * n] = hex[bytes[i] >> 4];
            line[2u * n + 1u] = hex[bytes[i] & 15u];
        }
        line[2u * n] = '\0';
        board_print(line);
        board_print("\n");
    }
}

/* ---- The callback path's picture, one pixel at a time -----------------------------------------
 */

typedef struct plot_target {
    const glyphpak_framebuffer* fb;
    glyphpak_ink ink;
} plot_target;

static void plot(void* context, int x, int y) {
    const plot_target* to = (const plot_target*)context;
    const glyphpak_framebuffer* fb = to->fb;
    uint8_t* byte;
    unsigned bit;
    if (x < 0 || y < 0 || (unsigned)x >= fb->width || (unsigned)y >= fb->height) {
        return;
    }
    byte = test_pixel_byte(fb, (unsigned)x, (unsigned)y, &bit);
    if (to->ink == GLYPHPAK_INK_SET) {
        *byte = (uint8_t)(*byte | (1u << bit));
    } else if (to->ink == GLYPHPAK_INK_CLEAR) {
        *byte = (uint8_t)(*byte & ~(1u << bit));
    } else {
        *byte = (uint8_t)(*byte ^ (1u << bit));
    }
}

/* ---- The fonts ------------------------------------------------------------------------------- */

enum { DIGITS, LOWER, ICONS, BIG, LARGE, FONT_COUNT };

static glyphpak_font fonts[FONT_COUNT];
/* The same fonts from their compact blocks (export-c --compact). */
static glyphpak_font compact_fonts[FONT_COUNT];

/* Arrows to the icon font's codes 1 to 8, sorted by code point. */
static const uint16_t arrow_points[] = {0x2190, 0x2191, 0x2192, 0x2193, 0x2194};
static const uint8_t arrow_codes[] = {1, 2, 4, 7, 8};
static const glyphpak_code_map arrows = {arrow_points, NULL, arrow_codes, 5, 0, 0};

static int open_fonts(void) {
    glyphpak_package package;
    glyphpak_font packaged;
    unsigned i;
    int status = glyphpak_open(&package, example_package, example_package_LENGTH);
    for (i = 1; status == 0 && i <= 4u; ++i) {
        status = glyphpak_find_font(&package, i, &fonts[i - 1u + DIGITS]);
    }
    /* The bare block is the same font as index 1 of the package. */
    if (status == 0) {
        packaged = fonts[DIGITS];
        status = glyphpak_open_font(&fonts[DIGITS], digits_block, digits_block_LENGTH);
        if (status == 0 &&
            (fonts[DIGITS].height != packaged.height || fonts[DIGITS].first != packaged.first ||
             fonts[DIGITS].last != packaged.last ||
             fonts[DIGITS].max_width != packaged.max_width)) {
            status = -100;
        }
    }
    if (status == 0) {
        status = glyphpak_open_font(&fonts[LARGE], large_block, large_block_LENGTH);
    }
    if (status == 0) {
        status = glyphpak_open_font(&compact_fonts[DIGITS], example_compact_font_1,
                                    example_compact_font_1_LENGTH);
    }
    if (status == 0) {
        status = glyphpak_open_font(&compact_fonts[LOWER], example_compact_font_2,
                                    example_compact_font_2_LENGTH);
    }
    if (status == 0) {
        status = glyphpak_open_font(&compact_fonts[ICONS], example_compact_font_3,
                                    example_compact_font_3_LENGTH);
    }
    if (status == 0) {
        status = glyphpak_open_font(&compact_fonts[BIG], example_compact_font_4,
                                    example_compact_font_4_LENGTH);
    }
    if (status == 0) {
        status = glyphpak_open_font(&compact_fonts[LARGE], large_compact, large_compact_LENGTH);
    }
    board_print("fonts: ");
    board_print(glyphpak_error_text(status));
    board_print("\n");
    return status == 0;
}

/* ---- One picture, both ways ------------------------------------------------------------------ */

typedef struct text_draw {
    unsigned font;
    const char* text;
    unsigned length;
    int x, y;
    unsigned spacing;
    const glyphpak_code_map* map; /* with `utf8` */
    int utf8;
} text_draw;

/* Texts across a 128 x 64 framebuffer, some cut by each edge. */
static const text_draw picture[] = {
    {DIGITS, "0123456789", 10, -2, -3, 1, NULL, 0},
    {DIGITS, "HELLO", 5, 60, 10, 1, NULL, 0},
    {DIGITS, "Z9", 2, 122, 60, 1, NULL, 0},
    {LOWER, "caf\xC3\xA9 au lait", 13, 2, 20, 1, NULL, 1}, /* e-acute has no glyph */
    {LOWER, "a\xE2\x82", 3, 90, 22, 1, NULL, 1},           /* cut short: one character */
    {ICONS, "\xE2\x86\x90\xE2\x86\x91\xE2\x86\x92\xE2\x86\x95\xE2\x86\x93", 15, 5, 40, 1, &arrows,
     1},
    {ICONS, "\x01\x02\x04\x07\x08", 5, 100, -4, 0, NULL, 0},
    {BIG, "0123456789", 10, -7, 55, 2, NULL, 0},
    {LARGE, "5", 1, 20, -30, 0, NULL, 0},
};

static void draw_picture(const glyphpak_framebuffer* blit_fb, const glyphpak_framebuffer* plot_fb,
                         const glyphpak_framebuffer* compact_fb, glyphpak_ink ink) {
    plot_target to;
    unsigned i;
    to.fb = plot_fb;
    to.ink = ink;
    for (i = 0; i < sizeof picture / sizeof picture[0]; ++i) {
        const text_draw* d = &picture[i];
        const glyphpak_font* font = &fonts[d->font];
        const glyphpak_font* compact = &compact_fonts[d->font];
        if (d->utf8) {
            glyphpak_draw_utf8(font, d->text, d->length, d->x, d->y, d->spacing, d->map, plot, &to);
            glyphpak_blit_utf8(font, d->text, d->length, d->x, d->y, d->spacing, d->map, blit_fb,
                               ink);
            glyphpak_blit_utf8(compact, d->text, d->length, d->x, d->y, d->spacing, d->map,
                               compact_fb, ink);
        } else {
            glyphpak_draw_text(font, d->text, d->length, d->x, d->y, d->spacing, plot, &to);
            glyphpak_blit_text(font, d->text, d->length, d->x, d->y, d->spacing, blit_fb, ink);
            glyphpak_blit_text(compact, d->text, d->length, d->x, d->y, d->spacing, compact_fb,
                               ink);
        }
    }
}

static const char* const layout_names[] = {"rows, bit 0 leftmost", "rows, bit 7 leftmost", "pages"};
static const char* const ink_names[] = {"set", "clear", "invert"};

static glyphpak_framebuffer framebuffer(uint8_t* pixels, glyphpak_layout layout, unsigned height) {
    return test_framebuffer(pixels, layout, FB_WIDTH, height);
}

/* Every layout and ink on a patterned framebuffer; returns the number that differ. */
static unsigned draw_pictures(void) {
    unsigned layout, ink, differing = 0;
    for (layout = 0; layout < 3u; ++layout) {
        for (ink = 0; ink < 3u; ++ink) {
            glyphpak_framebuffer blit_fb = framebuffer(blitted, (glyphpak_layout)layout, 64);
            glyphpak_framebuffer plot_fb = framebuffer(plotted, (glyphpak_layout)layout, 64);
            glyphpak_framebuffer compact_fb = framebuffer(compacted, (glyphpak_layout)layout, 64);
            uint32_t bytes = (uint32_t)test_framebuffer_bytes(&blit_fb), i;
            int same = 1, same_compact = 1;
            for (i = 0; i < bytes; ++i) {
                blitted[i] = plotted[i] = compacted[i] = (uint8_t)(i * 37u + 11u);
            }
            draw_picture(&blit_fb, &plot_fb, &compact_fb, (glyphpak_ink)ink);
            for (i = 0; i < bytes; ++i) {
                same = same && blitted[i] == plotted[i];
                same_compact = same_compact && compacted[i] == blitted[i];
            }
            differing += same && same_compact ? 0u : 1u;
            board_print("framebuffer ");
            board_print(layout_names[layout]);
            board_print(", ");
            board_print(ink_names[ink]);
            board_print(same ? ": blit equals callback" : ": blit DIFFERS from callback");
            board_print(same_compact ? ", compact blocks draw the same\n"
                                     : ", compact blocks draw DIFFERENTLY\n");
            print_bytes(blitted, bytes);
            if (!same) {
                board_print("callback:\n");
                print_bytes(plotted, bytes);
            }
            if (!same_compact) {
                board_print("compact blocks:\n");
                print_bytes(compacted, bytes);
            }
        }
    }
    return differing;
}

/* ---- Ticks per character --------------------------------------------------------------------- */

static void print_ticks(const char* font, const char* way, uint32_t ticks, uint32_t characters) {
    board_print("ticks per character, ");
    board_print(font);
    board_print(", ");
    board_print(way);
    board_print(": ");
    print_tenths((uint32_t)(((uint64_t)ticks * 10u + characters / 2u) / characters));
    board_print(" (");
    print_unsigned(ticks);
    board_print(" ticks for ");
    print_unsigned(characters);
    board_print(" characters)\n");
}

static void clear(uint8_t* pixels) {
    unsigned i;
    for (i = 0; i < FB_BYTES; ++i) {
        pixels[i] = 0;
    }
}

/* Each layout's own text call, in the order of glyphpak_layout: what a firmware calls. */
typedef void text_blit(const glyphpak_font* font, const char* text, size_t length, int x, int y,
                       unsigned spacing, const glyphpak_framebuffer* fb, glyphpak_ink ink);
static text_blit* const text_blits[] = {
    glyphpak_blit_text_rows_lsb_first, glyphpak_blit_text_rows_msb_first, glyphpak_blit_text_pages};

/* The ticks of drawing a text `rounds` times into a cleared framebuffer, ink set: through the
 * callback path (path 3: a plot that sets a bit of a rows framebuffer, clipping as a driver
 * would) or through the blit of layout `path`. */
static uint32_t time_path(const glyphpak_font* font, unsigned path, uint8_t* pixels,
                          const char* text, unsigned length, int x, unsigned rounds) {
    glyphpak_framebuffer fb =
        framebuffer(pixels, path < 3u ? (glyphpak_layout)path : GLYPHPAK_ROWS_LSB_FIRST, FB_HEIGHT);
    plot_target to;
    unsigned round;
    uint32_t start;
    to.fb = &fb;
    to.ink = GLYPHPAK_INK_SET;
    clear(pixels);
    start = board_ticks();
    for (round = 0; round < rounds; ++round) {
        if (path < 3u) {
            text_blits[path](font, text, length, x, 1, 1, &fb, GLYPHPAK_INK_SET);
        } else {
            glyphpak_draw_text(font, text, length, x, 1, 1, plot, &to);
        }
    }
    return board_ticks() - start;
}

static int same_bytes(const uint8_t* a, const uint8_t* b) {
    unsigned i;
    for (i = 0; i < FB_BYTES; ++i) {
        if (a[i] != b[i]) {
            return 0;
        }
    }
    return 1;
}

/* A font's text timed through every path from its plain block and from its compact block
 * (`name` and `compact_name` in the ticks lines), each path's two framebuffers held to the same
 * bytes; returns the number of paths where they differ. */
static unsigned time_font(const char* name, const char* compact_name, unsigned font,
                          const char* text, unsigned length, int x, unsigned rounds) {
    static const unsigned paths[] = {3u, 0u, 1u, 2u}; /* the callback first */
    unsigned i, differing = 0;
    for (i = 0; i < sizeof paths / sizeof paths[0]; ++i) {
        unsigned path = paths[i];
        const char* way = path < 3u ? layout_names[path] : "callback";
        uint32_t plain = time_path(&fonts[font], path, blitted, text, length, x, rounds);
        uint32_t compact =
            time_path(&compact_fonts[font], path, compacted, text, length, x, rounds);
        int same = same_bytes(blitted, compacted);
        print_ticks(name, way, plain, rounds * length);
        print_ticks(compact_name, way, compact, rounds * length);
        board_print("timed ");
        board_print(name);
        board_print(", ");
        board_print(way);
        board_print(same ? ": compact block draws the same\n"
                         : ": compact block draws DIFFERENTLY\n");
        differing += same ? 0u : 1u;
    }
    return differing;
}

int device_draw(void) {
    unsigned differing;
    if (!open_fonts()) {
        return 1;
    }
    differing = draw_pictures();
    /* Each font's drawn characters in a line that fits the 128 columns, from x = 3 so that they
     * fall off the byte boundaries; one 127-pixel character fills the width from x = 1. Each
     * glyph of a compact block is decoded as it is drawn. */
    differing += time_font("5x7", "5x7, compact", DIGITS, "0123456789ABCDEFGHIJ", 20, 3, 50);
    differing += time_font("lower", "lower, compact", LOWER, "abcdefghijklmno", 15, 3, 50);
    differing += time_font("icons", "icons, compact", ICONS, "\x01\x02\x04\x07\x08", 5, 3, 50);
    differing += time_font("big digits", "big digits, compact", BIG, "0123456789", 10, 3, 50);
    differing += time_font("127x100", "127x100, compact", LARGE, "8", 1, 1, 4);
    board_print(differing == 0 ? "all framebuffers equal\n" : "some framebuffers differ\n");
    return differing == 0 ? 0 : 1;
}
