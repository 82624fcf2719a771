/* device_draw on the Cortex-M0 of qemu-system-arm -M microbit: the vector table, the reset
 * handler that sets up RAM, a clock counted by SysTick, output and exit through semihosting.
 * Linked with microbit.ld, no C library and libgcc (for division). Under -icount shift=0 the
 * emulated time follows the instruction count, so the tick counts repeat from run to run. */
#include "board.h"

#include <stddef.h>

/* ---- Semihosting ------------------------------------------------------------------------------
 */

#define SYS_WRITE0 0x04
#define SYS_EXIT 0x18
#define ADP_STOPPED_APPLICATION_EXIT 0x20026u /* the debugger exits with status 0 */
#define ADP_STOPPED_RUN_TIME_ERROR 0x20023u   /* ... with status 1 */

static void semihost(int operation, const void* argument) {
    register int r0 __asm__("r0") = operation;
    register const void* r1 __asm__("r1") = argument;
    __asm__ volatile("bkpt 0xAB" : "+r"(r0) : "r"(r1) : "memory");
}

void board_print(const char* text) {
    semihost(SYS_WRITE0, text);
}

static void board_exit(int status) {
    /* On 32-bit ARM the reason code itself is the argument. */
    semihost(SYS_EXIT, (const void*)(status == 0 ? ADP_STOPPED_APPLICATION_EXIT
                                                 : ADP_STOPPED_RUN_TIME_ERROR));
    for (;;) {
    }
}

/* ---- SysTick: the processor clock counted down through 24 bits, the wraps counted in its
 * interrupt. ---- */

#define SYST_CSR (*(volatile uint32_t*)0xE000E010u)
#define SYST_RVR (*(volatile uint32_t*)0xE000E014u)
#define SYST_CVR (*(volatile uint32_t*)0xE000E018u)
#define SYST_ENABLE_INTERRUPT_PROCESSOR_CLOCK 7u
#define SYST_RELOAD 0xFFFFFFu

static volatile uint32_t systick_wraps;

static void systick_handler(void) {
    ++systick_wraps;
}

uint32_t board_ticks(void) {
    uint32_t wraps, value;
    do {
        wraps = systick_wraps;
        value = SYST_CVR;
    } while (wraps != systick_wraps);
    return (wraps << 24) + (SYST_RELOAD - value);
}

static void start_systick(void) {
    SYST_RVR = SYST_RELOAD;
    SYST_CVR = 0;
    SYST_CSR = SYST_ENABLE_INTERRUPT_PROCESSOR_CLOCK;
}

/* ---- What the compiler may call for loops and struct copies, with no C library ----------------
 */

void* memset(void* to, int value, size_t count);
void* memcpy(void* to, const void* from, size_t count);

void* memset(void* to, int value, size_t count) {
    volatile uint8_t* out = (volatile uint8_t*)to; /* volatile: not turned into a memset call */
    while (count-- > 0) {
        *out++ = (uint8_t)value;
    }
    return to;
}

void* memcpy(void* to, const void* from, size_t count) {
    volatile uint8_t* out = (volatile uint8_t*)to;
    const uint8_t* in = (const uint8_t*)from;
    while (count-- > 0) {
        *out++ = *in++;
    }
    return to;
}

/* ---- Reset and the vector table ----------------------------------------------------------------
 */

extern uint32_t _data_start, _data_end, _data_load, _bss_start, _bss_end, _stack_top;

void reset_handler(void);

void reset_handler(void) {
    const uint32_t* in = &_data_load;
    volatile uint32_t* out;
    for (out = &_data_start; out < &_data_end; ++out) {
        *out = *in++;
    }
    for (out = &_bss_start; out < &_bss_end; ++out) {
        *out = 0;
    }
    start_systick();
    board_exit(device_draw());
}

static void fault_handler(void) {
    board_print("fault\n");
    board_exit(1);
}

typedef void (*vector)(void);

/* The stack's top, reset, NMI, HardFault, seven reserved, SVCall, two reserved, PendSV,
 * SysTick. */
__attribute__((section(".vectors"), used)) static const vector vectors[16] = {
    (vector)(uintptr_t)&_stack_top,
    reset_handler,
    fault_handler,
    fault_handler,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    fault_handler,
    0,
    0,
    fault_handler,
    systick_handler,
};
