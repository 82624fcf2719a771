/* device_draw on the host: prints to stdout, and has no clock worth comparing (the ticks that
 * matter are the Cortex-M0 system's), so every timing reads 0 ticks. */
#include "board.h"

#include <stdio.h>

void board_print(const char* text) {
    fputs(text, stdout);
}

uint32_t board_ticks(void) {
    return 0;
}

int main(void) {
    return device_draw();
}
