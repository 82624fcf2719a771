/* The firmware on a Cortex-M0: the vector table, and a reset handler that sets up RAM, draws the
 * screen into its framebuffer (where a display driver would send it from), then writes the
 * framebuffer as 64 rows of '#' and '.' through semihosting and ends. Semihosting needs a debugger
 * or an emulator to answer it, as qemu-system-arm -M microbit -semihosting does. */
#include "screen.h"

extern uint32_t _sidata[], _sdata[], _edata[], _sbss[], _ebss[], _estack[];

uint8_t framebuffer[SCREEN_BYTES];

void reset_handler(void);

__attribute__((section(".vectors"), used)) static void (*const vectors[])(void) = {
    (void (*)(void))_estack,
    reset_handler,
};

/* ---- Semihosting: a breakpoint that the debugger answers ---- */

#define SYS_WRITE0 0x04 /* writes a NUL-terminated string to the debugger's console */
#define SYS_EXIT 0x18
#define ADP_STOPPED_APPLICATION_EXIT 0x20026u /* the debugger exits with status 0 */
#define ADP_STOPPED_RUN_TIME_ERROR 0x20023u   /* ... with status 1 */

static void semihost(int operation, const void* argument) {
    register int r0 __asm__("r0") = operation;
    register const void* r1 __asm__("r1") = argument;
    __asm__ volatile("bkpt 0xAB" : "+r"(r0) : "r"(r1) : "memory");
}

/* Each row of the screen as a line: '#' for a lit pixel. */
static void write_screen(const uint8_t* pages) {
    char line[SCREEN_WIDTH + 2];
    for (unsigned y = 0; y < SCREEN_HEIGHT; ++y) {
        for (unsigned x = 0; x < SCREEN_WIDTH; ++x) {
            line[x] = (pages[y / 8 * SCREEN_WIDTH + x] >> (y % 8)) & 1u ? '#' : '.';
        }
        line[SCREEN_WIDTH] = '\n';
        line[SCREEN_WIDTH + 1] = '\0';
        semihost(SYS_WRITE0, line);
    }
}

void reset_handler(void) {
    uint32_t* from = _sidata;
    int status;
    for (uint32_t* to = _sdata; to < _edata;) {
        *to++ = *from++;
    }
    for (uint32_t* to = _sbss; to < _ebss;) {
        *to++ = 0;
    }
    status = draw_screen(framebuffer);
    if (status == 0) {
        write_screen(framebuffer);
    }
    /* On 32-bit ARM the reason code itself is the argument. */
    semihost(SYS_EXIT, (const void*)(status == 0 ? ADP_STOPPED_APPLICATION_EXIT
                                                 : ADP_STOPPED_RUN_TIME_ERROR));
    for (;;) {
    }
}
