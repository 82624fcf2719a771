/* textrows PACKAGE SPACING: for every font of a package, its drawn codes (less 0x00, 0x0A and
 * 0x5C, which a command-line text cannot carry as themselves) set as one line with SPACING,
 * drawn four ways: through glyphpak_draw_text's callback and through glyphpak_blit_text in each
 * framebuffer layout. Prints "font N: CODES" (the text, in hex) and then, for each way, its name
 * and the rows of '.' and '#'. The tests compare the four with each other, with glyphpak-tool
 * render and between builds. Exit status 1 when the package or a font is refused. */
#include "framebuffers.h"
#include "glyphpak_font.h"
#include "read_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Rows follow each other with no terminator between them: at width 10, cell (3, 2) is cells[23]. */
typedef struct picture {
    unsigned width, height;
    char* cells; /* height rows of width '.' or '#' */
} picture;

/* Callback for glyphpak_draw_text, with the picture as context. It drops pixels outside the
   picture and only ever writes '#', so the cells must hold '.' beforehand. */
static void plot(void* context, int x, int y) {
    picture* p = (picture*)context;
    if (x >= 0 && y >= 0 && (unsigned)x < p->width && (unsigned)y < p->height) {
        p->cells[(size_t)y * p->width + (unsigned)x] = '#';
    }
}

static void print_rows(const char* name, const picture* p) {
    unsigned y;
    printf("%s\n", name);
    for (y = 0; y < p->height; ++y) {
        /* The precision ends the output after width characters, as no NUL marks the end of a row. */
        printf("%.*s\n", (int)p->width, p->cells + (size_t)y * p->width);
    }
}

static int draw_font(const glyphpak_font* font, unsigned spacing) {
    static const char* const names[] = {"rows, bit 0 leftmost", "rows, bit 7 leftmost", "pages"};
    static const glyphpak_layout layouts[] = {GLYPHPAK_ROWS_LSB_FIRST, GLYPHPAK_ROWS_MSB_FIRST,
                                              GLYPHPAK_PAGES};
    char text[256];
    size_t length = 0, i;
    unsigned code, way;
    picture p;

    for (code = font->first; code <= font->last; ++code) {
        glyphpak_glyph glyph;
        if (code != 0x00 && code != 0x0A && code != 0x5C &&
            glyphpak_find_glyph(font, code, &glyph) == 0) {
            text[length++] = (char)code;
        }
    }
    printf("font codes:");
    for (i = 0; i < length; ++i) {
        printf(" %02x", (unsigned char)text[i]);
    }
    printf("\n");
    p.width = glyphpak_text_width(font, text, length, spacing);
    p.height = font->height;
    p.cells = (char*)malloc((size_t)p.width * p.height + 1);
    if (p.cells == NULL) {
        return 0;
    }
    memset(p.cells, '.', (size_t)p.width * p.height);
    glyphpak_draw_text(font, text, length, 0, 0, spacing, plot, &p);
    print_rows("callback", &p);
    for (way = 0; way < 3; ++way) {
        glyphpak_framebuffer fb = test_framebuffer(NULL, layouts[way], p.width, p.height);
        unsigned x, y;
        fb.pixels = (uint8_t*)calloc(test_framebuffer_bytes(&fb) + 1, 1);
        if (fb.pixels == NULL) {
            free(p.cells);
            return 0;
        }
        glyphpak_blit_text(font, text, length, 0, 0, spacing, &fb, GLYPHPAK_INK_SET);
        for (y = 0; y < p.height; ++y) {
            for (x = 0; x < p.width; ++x) {
                p.cells[(size_t)y * p.width + x] = test_lit(&fb, x, y) ? '#' : '.';
            }
        }
        print_rows(names[way], &p);
        free(fb.pixels);
    }
    free(p.cells);
    return 1;
}

int main(int argc, char** argv) {
    glyphpak_package package;
    unsigned char* data;
    size_t size;
    unsigned index;
    int status, refused = 0;

    if (argc != 3) {
        fprintf(stderr, "usage: textrows PACKAGE SPACING\n");
        return 2;
    }
    data = test_read_file(argv[1], &size);
    if (data == NULL) {
        fprintf(stderr, "textrows: cannot read %s\n", argv[1]);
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
        status = glyphpak_find_font(&package, index, &font);
        if (status == GLYPHPAK_E_NO_FONT) {
            continue;
        }
        printf("font %u\n", index);
        if (status != 0) {
            printf("error %d: %s\n", status, glyphpak_error_text(status));
            refused = 1;
        } else if (!draw_font(&font, (unsigned)atoi(argv[2]))) {
            fprintf(stderr, "textrows: out of memory\n");
            free(data);
            return 2;
        }
    }
    free(data);
    return refused;
}
