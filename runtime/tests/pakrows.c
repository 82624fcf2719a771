/* pakrows PACKAGE: every glyph of every font of a package, decoded by the runtime and written
 * as rows of '.' and '#', one font header line and one line per glyph header before its rows.
 * The tests compare this text between builds (x86-64 and big-endian) and with the definition
 * files the package was compiled from. Exit status 1 when the package or a font is refused. */
#include "glyphpak_font.h"

#include <stdio.h>
#include <stdlib.h>

static unsigned char* read_file(const char* path, size_t* size) {
    FILE* file = fopen(path, "rb");
    unsigned char* data = NULL;
    size_t capacity = 0;
    *size = 0;
    if (file == NULL) {
        return NULL;
    }
    for (;;) {
        size_t got;
        if (*size == capacity) {
            unsigned char* grown;
            capacity = capacity ? 2 * capacity : 65536;
            grown = (unsigned char*)realloc(data, capacity);
            if (grown == NULL) {
                free(data);
                fclose(file);
                return NULL;
            }
            data = grown;
        }
        got = fread(data + *size, 1, capacity - *size, file);
        *size += got;
        if (got == 0) {
            break;
        }
    }
    if (ferror(file)) {
        free(data);
        data = NULL;
    }
    fclose(file);
    return data;
}

static void print_glyph(const glyphpak_glyph* glyph) {
    char row[128];
    unsigned x, y;
    for (y = 0; y < glyph->height; ++y) {
        for (x = 0; x < glyph->width; ++x) {
            row[x] = glyphpak_pixel(glyph, x, y) ? '#' : '.';
        }
        row[glyph->width] = '\0';
        puts(row);
    }
}

int main(int argc, char** argv) {
    glyphpak_package package;
    unsigned char* data;
    size_t size;
    unsigned index;
    int status, refused = 0;

    if (argc != 2) {
        fprintf(stderr, "usage: pakrows PACKAGE\n");
        return 2;
    }
    data = read_file(argv[1], &size);
    if (data == NULL) {
        fprintf(stderr, "pakrows: cannot read %s\n", argv[1]);
        return 2;
    }
    status = glyphpak_open(&package, data, size);
    if (status != 0) {
        printf("package: error %d: %s\n", status, glyphpak_error_text(status));
        free(data);
        return 1;
    }
    for (index = 1; index <= GLYPHPAK_FONT_COUNT; ++index) {
        glyphpak_font font;
        unsigned code;
        status = glyphpak_find_font(&package, index, &font);
        if (status == GLYPHPAK_E_NO_FONT) {
            continue;
        }
        if (status != 0) {
            printf("font %u: error %d: %s\n", index, status, glyphpak_error_text(status));
            refused = 1;
            continue;
        }
        printf("font %u: height %u, codes %u..%u, max width %u, %s\n", index, font.height,
               font.first, font.last, font.max_width,
               font.proportional ? "proportional" : "monospaced");
        for (code = font.first; code <= font.last; ++code) {
            glyphpak_glyph glyph;
            if (glyphpak_find_glyph(&font, code, &glyph) == 0) {
                printf("%u: width %u\n", code, glyph.width);
                print_glyph(&glyph);
            }
        }
    }
    free(data);
    return refused;
}
