/* What device_draw.c needs from the system it runs on: a way to print, and a clock. The host
 * build prints to stdout; the Cortex-M0 build prints through semihosting and counts SysTick. */
#ifndef GLYPHPAK_BOARD_H
#define GLYPHPAK_BOARD_H

#include <stdint.h>

/* Prints a NUL-terminated piece of a line. */
void board_print(const char* text);

/* A clock that only goes forward, or 0 where there is none; only differences are used. */
uint32_t board_ticks(void);

/* Draws every framebuffer, prints them and the timings; 0 when every check held. */
int device_draw(void);

#endif /* GLYPHPAK_BOARD_H */
