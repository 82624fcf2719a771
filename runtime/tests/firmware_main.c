/* A firmware image in miniature for the Cortex-M0 build: opens a package in flash and a bare
 * block, finds a font and a glyph, measures a text and draws it through the callback. It is
 * linked with no C library and no compiler support library, so the link fails if the decoder
 * needs anything beyond itself (a memcpy, a division helper). Each FIRMWARE_ macro adds a call:
 * the error texts, the text calls of the layout FIRMWARE_LAYOUT names (rows_lsb_first,
 * rows_msb_first or pages) or the run-time choice of FIRMWARE_ANY_LAYOUT, UTF-8 drawing;
 * runtime/check measures what each adds and which blitters each links. */
#include "glyphpak_font.h"

/* The 18-byte block of two capitals at index 1: 536 bytes, most of them the empty slots. */
/* clang-format off */
static const uint8_t package_data[536] = {
    0x1B, 0x45, 0x12, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
    [518] = 0x03, 0x41, 0x42, 0x05, 0x08, 0x00, 0x0D, 0x00, 0x03,
    0x01, 0x02, 0x05, 0x07, 0x04, 0x01, 0x03, 0x0D, 0x07,
};
/* clang-format on */

volatile unsigned ink_pixels;

/* The call of a layout: CALL(glyphpak_blit_text_, pages) is glyphpak_blit_text_pages. */
#define CALL_OF(prefix, layout) prefix##layout
#define CALL(prefix, layout) CALL_OF(prefix, layout)
volatile const char* last_error;

static void plot(void* context, int x, int y) {
    (void)context;
    ink_pixels += (unsigned)(x + y);
}

void firmware_entry(void);

void firmware_entry(void) {
    glyphpak_package package;
    glyphpak_font font;
    glyphpak_glyph glyph;
    int status = glyphpak_open(&package, package_data, sizeof package_data);
    if (status == 0) {
        status = glyphpak_find_font(&package, 1, &font);
    }
    if (status == 0) {
        status = glyphpak_open_font(&font, package_data + 518, 18);
    }
    if (status == 0) {
        status = glyphpak_find_glyph(&font, 'A', &glyph);
        ink_pixels = glyphpak_pixel(&glyph, 1, 0);
        glyphpak_draw_text(&font, "AB", 2, 0, 0, 1, plot, 0);
        ink_pixels += glyphpak_text_width(&font, "AB", 2, 1);
#if defined(FIRMWARE_LAYOUT) || defined(FIRMWARE_ANY_LAYOUT)
        {
            static uint8_t pixels[128 * 64]; /* a stride of 128 in either layout */
            glyphpak_framebuffer fb;
            fb.pixels = pixels;
            fb.width = 128;
            fb.height = 64;
            fb.stride = 128;
#ifdef FIRMWARE_LAYOUT
            CALL(glyphpak_blit_text_, FIRMWARE_LAYOUT)
            (&font, "AB", 2, 3, 4, 1, &fb, GLYPHPAK_INK_SET);
#else
            fb.layout = (glyphpak_layout)ink_pixels;
            glyphpak_blit_text(&font, "AB", 2, 3, 4, 1, &fb, GLYPHPAK_INK_SET);
#endif
            ink_pixels += pixels[0];
        }
#endif
#ifdef FIRMWARE_UTF8
        glyphpak_draw_utf8(&font, "A\xC2\xB0", 3, 0, 0, 1, NULL, plot, 0);
#endif
    }
#ifdef FIRMWARE_ERRORS
    last_error = glyphpak_error_text(status);
#else
    ink_pixels += (unsigned)status;
#endif
    for (;;) {
    }
}
