/* draw_text PACKAGE INDEX TEXT OUTPUT.pbm: draws one line of text with font INDEX of a package
 * into a 1-bit framebuffer, as display software would, and writes the framebuffer as a binary
 * PBM image (P4: rows of bytes, the leftmost pixel in the most significant bit, 1 for ink).
 * Characters are one pixel apart. The decoder does no I/O; reading the package and writing the
 * image are this example's. */
#include "glyphpak_font.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define SPACING 1u

/* A monochrome framebuffer as small displays have them: one bit per pixel, rows of bytes. */
typedef struct framebuffer {
    unsigned width, height, stride;
    unsigned char* bits;
} framebuffer;

static void plot(void* context, int x, int y) {
    framebuffer* fb = (framebuffer*)context;
    if (x < 0 || y < 0 || (unsigned)x >= fb->width || (unsigned)y >= fb->height) {
        return; /* clipped */
    }
    fb->bits[(unsigned)y * fb->stride + (unsigned)x / 8] |= (unsigned char)(0x80u >> (x % 8));
}

static unsigned char* read_file(const char* path, size_t* size) {
    FILE* file = fopen(path, "rb");
    unsigned char* data;
    long length;
    if (file == NULL || fseek(file, 0, SEEK_END) != 0 || (length = ftell(file)) < 0 ||
        fseek(file, 0, SEEK_SET) != 0) {
        if (file != NULL) {
            fclose(file);
        }
        return NULL;
    }
    *size = (size_t)length;
    data = (unsigned char*)malloc(*size > 0 ? *size : 1);
    if (data != NULL && fread(data, 1, *size, file) != *size) {
        free(data);
        data = NULL;
    }
    fclose(file);
    return data;
}

static int write_pbm(const char* path, const framebuffer* fb) {
    FILE* file = fopen(path, "wb");
    int ok;
    if (file == NULL) {
        return 0;
    }
    ok = fprintf(file, "P4\n%u %u\n", fb->width, fb->height) > 0 &&
         fwrite(fb->bits, fb->stride, fb->height, file) == fb->height;
    return fclose(file) == 0 && ok;
}

int main(int argc, char** argv) {
    glyphpak_package package;
    glyphpak_font font;
    framebuffer fb;
    unsigned char* data;
    size_t size, length;
    int status;

    if (argc != 5 || atoi(argv[2]) < 1 || argv[3][0] == '\0') {
        fprintf(stderr, "usage: draw_text PACKAGE INDEX TEXT OUTPUT.pbm\n");
        return 2;
    }
    data = read_file(argv[1], &size);
    if (data == NULL) {
        fprintf(stderr, "draw_text: cannot read %s\n", argv[1]);
        return 2;
    }
    status = glyphpak_open(&package, data, size);
    if (status == 0) {
        status = glyphpak_find_font(&package, (unsigned)atoi(argv[2]), &font);
    }
    if (status != 0) {
        fprintf(stderr, "draw_text: %s: %s\n", argv[1], glyphpak_error_text(status));
        free(data);
        return 1;
    }

    length = strlen(argv[3]);
    fb.width = glyphpak_text_width(&font, argv[3], length, SPACING);
    fb.height = font.height;
    fb.stride = (fb.width + 7) / 8;
    fb.bits = (unsigned char*)calloc(fb.stride, fb.height);
    if (fb.bits == NULL) {
        free(data);
        return 1;
    }
    glyphpak_draw_text(&font, argv[3], length, 0, 0, SPACING, plot, &fb);
    status = write_pbm(argv[4], &fb) ? 0 : 1;
    if (status != 0) {
        fprintf(stderr, "draw_text: cannot write %s\n", argv[4]);
    }
    free(fb.bits);
    free(data);
    return status;
}
