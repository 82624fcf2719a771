/* The decoder built with the limits of a 16-bit int (int16_limits.h, forced in by the build):
 * long texts saturate their width at 65,535 instead of wrapping, and a line stops at the first
 * character that would reach past x = 32,767 instead of drawing over its own start. */
#include "glyphpak_font.h"

#include <stdio.h>
#include <string.h>

static int failures;

#define CHECK_EQ(actual, expected)                                                                 \
    do {                                                                                           \
        unsigned long a_ = (unsigned long)(actual), e_ = (unsigned long)(expected);                \
        if (a_ != e_) {                                                                            \
            printf("%s:%d: %s is %lu, expected %lu\n", __FILE__, __LINE__, #actual, a_, e_);       \
            ++failures;                                                                            \
        }                                                                                          \
    } while (0)

/* One row, one glyph: "0", 10 pixels of ink, in a monospaced font of maximum width 10. */
static const uint8_t ten_wide[] = {
    0x01, 0x30, 0x30, 0x0A, /* height 1, codes '0'..'0', maximum width 10, monospaced */
    0x06, 0x00,             /* '0' at 6 */
    0x0A, 0x02, 0xFF, 0x03, /* width 10, 2 bytes a row, all ink */
};

typedef struct line {
    unsigned long plots;
    long last_x;             /* the x of the latest plot */
    unsigned long backwards; /* plots left of the one before */
} line;

static void follow(void* context, int x, int y) {
    line* l = (line*)context;
    (void)y;
    if (l->plots > 0 && x < l->last_x) {
        ++l->backwards;
    }
    l->last_x = x;
    ++l->plots;
}

static char zeros[7000];
static uint8_t wide_row[4096];

int main(void) {
    glyphpak_font font;
    glyphpak_framebuffer fb;
    line l;
    memset(zeros, '0', sizeof zeros);
    CHECK_EQ(INT_MAX, 32767);
    CHECK_EQ(glyphpak_open_font(&font, ten_wide, sizeof ten_wide), 0);

    /* 6,553 characters are 65,530 pixels; 6,554 would be 65,540. */
    CHECK_EQ(glyphpak_text_width(&font, zeros, 6553, 0), 65530);
    CHECK_EQ(glyphpak_text_width(&font, zeros, 6554, 0), 65535);
    CHECK_EQ(glyphpak_text_width(&font, zeros, 7000, 0), 65535);
    /* With spacing 1: 5,957 characters are 59,570 + 5,956 = 65,526; 5,958 are 65,537. */
    CHECK_EQ(glyphpak_text_width(&font, zeros, 5957, 1), 65526);
    CHECK_EQ(glyphpak_text_width(&font, zeros, 5958, 1), 65535);
    CHECK_EQ(glyphpak_text_width_utf8(&font, zeros, 6554, 0, NULL), 65535);

    /* From x = 0, character i covers 10i to 10i + 9: characters 0 to 3,275 end at or before
     * 32,767 (the last at 32,759); character 3,276 would reach 32,769. */
    memset(&l, 0, sizeof l);
    glyphpak_draw_text(&font, zeros, 7000, 0, 0, 0, follow, &l);
    CHECK_EQ(l.plots, 3276ul * 10);
    CHECK_EQ(l.last_x, 32759);
    CHECK_EQ(l.backwards, 0);
    /* From x = 32,000 with spacing 2, character i starts at 32,000 + 12i: characters 0 to 63
     * end at or before 32,767 (the last at 32,765). */
    memset(&l, 0, sizeof l);
    glyphpak_draw_utf8(&font, zeros, 7000, 32000, 0, 2, NULL, follow, &l);
    CHECK_EQ(l.plots, 64ul * 10);
    CHECK_EQ(l.last_x, 32765);
    CHECK_EQ(l.backwards, 0);

    /* A "0" at INT_MAX - 9 = 32,758 covers 32,758 to 32,767: all ten columns are drawn, the
     * last at x = 32,767; one pixel further right and it would not fit at all. */
    memset(&l, 0, sizeof l);
    glyphpak_draw_text(&font, zeros, 1, INT_MAX - 9, 0, 0, follow, &l);
    CHECK_EQ(l.plots, 10);
    CHECK_EQ(l.last_x, 32767);
    memset(&l, 0, sizeof l);
    glyphpak_draw_text(&font, zeros, 1, INT_MAX - 8, 0, 0, follow, &l);
    CHECK_EQ(l.plots, 0);
    /* The same into a framebuffer 32,768 pixels wide: byte 4,094 (pixels 32,752 to 32,759) gets
     * the glyph's first two columns in bits 6 and 7 (bit 0 leftmost), the last byte the other
     * eight, up to pixel 32,767. */
    memset(wide_row, 0, sizeof wide_row);
    fb.pixels = wide_row;
    fb.width = 32768u;
    fb.height = 1;
    fb.stride = sizeof wide_row;
    fb.layout = GLYPHPAK_ROWS_LSB_FIRST;
    glyphpak_blit_text(&font, zeros, 1, INT_MAX - 9, 0, 0, &fb, GLYPHPAK_INK_SET);
    CHECK_EQ(wide_row[4095], 0xFF);
    CHECK_EQ(wide_row[4094], 0xC0);
    CHECK_EQ(wide_row[4093], 0x00);

    if (failures != 0) {
        printf("int16_test: %d checks failed\n", failures);
        return 1;
    }
    printf("int16_test: all checks passed\n");
    return 0;
}
