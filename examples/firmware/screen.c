/* What the firmware shows: a greeting and a temperature in the imported text font, and the time
 * in the hand-drawn clock font on the temperature's baseline. The strings are UTF-8, as this
 * file is; the code map that export-c writes for the text font turns them into its codes. */
#include "screen.h"

#include "firmware_fonts.h"
#include "glyphpak_font.h"

static const char greeting[] = "Привет, мир";
static const char temperature[] = "23°C";
static const char time_of_day[] = "12:34";

/* The baselines of the two lines, in screen rows: a font's cell top lies its ascent above its
 * baseline, so the screen stays the same when a font's cell is cropped to its ink. */
#define GREETING_BASELINE 12
#define TEMPERATURE_BASELINE 36
#define CELL_TOP(baseline, ascent) ((int)(baseline) - (int)(ascent))

int draw_screen(uint8_t pages[SCREEN_BYTES]) {
    glyphpak_font text;
    glyphpak_font clock;
    const glyphpak_framebuffer screen = {pages, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH,
                                         GLYPHPAK_PAGES};
    /* Each font is a block of its own (glyphpak_add_fonts ... BLOCKS), compact or plain. */
    int status = glyphpak_open_font(&text, firmware_fonts_font_1, firmware_fonts_font_1_LENGTH);
    if (status == 0) {
        status = glyphpak_open_font(&clock, firmware_fonts_font_2, firmware_fonts_font_2_LENGTH);
    }
    if (status != 0) {
        return status;
    }
    for (unsigned i = 0; i < SCREEN_BYTES; ++i) {
        pages[i] = 0;
    }
    /* The page layout's own call, so that only its blitter is linked. */
    glyphpak_blit_utf8_pages(&text, greeting, sizeof greeting - 1, 0,
                             CELL_TOP(GREETING_BASELINE, firmware_fonts_FONT_1_ASCENT), 1,
                             firmware_fonts_FONT_1_MAP, &screen, GLYPHPAK_INK_SET);
    glyphpak_blit_utf8_pages(&text, temperature, sizeof temperature - 1, 0,
                             CELL_TOP(TEMPERATURE_BASELINE, firmware_fonts_FONT_1_ASCENT), 1,
                             firmware_fonts_FONT_1_MAP, &screen, GLYPHPAK_INK_SET);
    /* The time on the temperature's baseline. Its text is ASCII, which UTF-8 without a map
     * (Latin-1) draws as its codes: one text call for the whole screen. */
    glyphpak_blit_utf8_pages(&clock, time_of_day, sizeof time_of_day - 1, 64,
                             CELL_TOP(TEMPERATURE_BASELINE, firmware_fonts_FONT_2_ASCENT), 1, NULL,
                             &screen, GLYPHPAK_INK_SET);
    return 0;
}
