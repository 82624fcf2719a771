/* The firmware built for this machine: draws the screen and writes it as a binary PBM picture,
 * row by row, the leftmost pixel in each byte's top bit. */
#include "screen.h"

#include <stdio.h>

int main(int argc, char** argv) {
    static uint8_t pages[SCREEN_BYTES];
    FILE* out;
    int status;
    if (argc != 2) {
        fprintf(stderr, "usage: firmware PICTURE.pbm\n");
        return 2;
    }
    status = draw_screen(pages);
    if (status != 0) {
        fprintf(stderr, "firmware: the fonts do not open: error %d\n", status);
        return 1;
    }
    out = fopen(argv[1], "wb");
    if (out == NULL) {
        perror(argv[1]);
        return 1;
    }
    fprintf(out, "P4\n%d %d\n", SCREEN_WIDTH, SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; x += 8) {
            unsigned byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const unsigned ink = (pages[(y / 8) * SCREEN_WIDTH + x + bit] >> (y % 8)) & 1u;
                byte |= ink << (7 - bit);
            }
            fputc((int)byte, out);
        }
    }
    return fclose(out) == 0 ? 0 : 1;
}
