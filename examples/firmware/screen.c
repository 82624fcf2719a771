/* What the firmware shows: a greeting and a temperature in the imported text font, and the time
 * in the hand-drawn clock font on the temperature's baseline. The strings are UTF-8, as this
 * file is; the code map turns them into the text font's cp1251 codes. */
#include "screen.h"

#include "firmware_fonts.h"
#include "glyphpak_font.h"

static const char greeting[] = "Привет, мир";
static const char temperature[] = "23°C";
static const char time_of_day[] = "12:34";

int draw_screen(uint8_t pages[SCREEN_BYTES]) {
    glyphpak_package package;
    glyphpak_font text;
    glyphpak_font clock;
    const glyphpak_framebuffer screen = {pages, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH,
                                         GLYPHPAK_PAGES};
    int status = glyphpak_open(&package, firmware_fonts, firmware_fonts_LENGTH);
    if (status == 0) {
        status = glyphpak_find_font(&package, 1, &text);
    }
    if (status == 0) {
        status = glyphpak_find_font(&package, 2, &clock);
    }
    if (status != 0) {
        return status;
    }
    for (unsigned i = 0; i < SCREEN_BYTES; ++i) {
        pages[i] = 0;
    }
    /* The page layout's own call, so that only its blitter is linked. */
    glyphpak_blit_utf8_pages(&text, greeting, sizeof greeting - 1, 0, 0, 1,
                             firmware_fonts_FONT_1_MAP, &screen, GLYPHPAK_INK_SET);
    glyphpak_blit_utf8_pages(&text, temperature, sizeof temperature - 1, 0, 24, 1,
                             firmware_fonts_FONT_1_MAP, &screen, GLYPHPAK_INK_SET);
    /* The two fonts' baselines on one line: each font's cell top lies its ascent above it. The
     * clock's text is ASCII, which UTF-8 without a map (Latin-1) draws as its codes: one text
     * call for the whole screen. */
    glyphpak_blit_utf8_pages(&clock, time_of_day, sizeof time_of_day - 1, 64,
                             24 + firmware_fonts_FONT_1_ASCENT - firmware_fonts_FONT_2_ASCENT, 1,
                             NULL, &screen, GLYPHPAK_INK_SET);
    return 0;
}
