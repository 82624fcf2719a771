/* The firmware's screen: 128 x 64 pixels in 8 pages of 128 bytes, each byte a column of 8 pixels,
 * bit 0 on top, as SSD1306-style controllers hold them. */
#ifndef SCREEN_H
#define SCREEN_H

#include <stdint.h>

#define SCREEN_WIDTH 128
#define SCREEN_HEIGHT 64
#define SCREEN_BYTES (SCREEN_WIDTH * SCREEN_HEIGHT / 8)

/* Draws the screen into `pages` (cleared first). Returns 0, or the decoder's error. */
int draw_screen(uint8_t pages[SCREEN_BYTES]);

#endif
