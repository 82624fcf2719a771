/* The firmware on a Cortex-M0: the vector table, and a reset handler that sets up RAM, draws the
 * screen into its framebuffer (where a display driver would send it from) and waits. */
#include "screen.h"

extern uint32_t _sidata[], _sdata[], _edata[], _sbss[], _ebss[], _estack[];

uint8_t framebuffer[SCREEN_BYTES];
volatile int screen_status;

void reset_handler(void);

__attribute__((section(".vectors"), used)) static void (*const vectors[])(void) = {
    (void (*)(void))_estack,
    reset_handler,
};

void reset_handler(void) {
    uint32_t* from = _sidata;
    for (uint32_t* to = _sdata; to < _edata;) {
        *to++ = *from++;
    }
    for (uint32_t* to = _sbss; to < _ebss;) {
        *to++ = 0;
    }
    screen_status = draw_screen(framebuffer);
    for (;;) {
    }
}
