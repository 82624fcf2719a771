/* utf8points FILE: the characters glyphpak_next_utf8 reads in a file's bytes, one a line: the
 * code point in hex, or "-" for a malformed sequence. The tests compare them with Python's own
 * UTF-8 decoder, which gives one U+FFFD for each malformed sequence. Exit status 2 when the file
 * cannot be read. */
#include "glyphpak_font.h"

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    FILE* file;
    char* text;
    size_t size = 0, capacity = 4096, at = 0;
    int c;

    if (argc != 2 || (file = fopen(argv[1], "rb")) == NULL) {
        fprintf(stderr, "usage: utf8points FILE\n");
        return 2;
    }
    text = (char*)malloc(capacity);
    while (text != NULL && (c = fgetc(file)) != EOF) {
        if (size == capacity) {
            char* larger = (char*)realloc(text, capacity *= 2);
            if (larger == NULL) {
                free(text);
                text = NULL;
                break;
            }
            text = larger;
        }
        text[size++] = (char)c;
    }
    fclose(file);
    if (text == NULL) {
        fprintf(stderr, "utf8points: out of memory\n");
        return 2;
    }
    while (at < size) {
        uint32_t point = glyphpak_next_utf8(text, size, &at);
        if (point == GLYPHPAK_NOT_UTF8) {
            printf("-\n");
        } else {
            printf("%lx\n", (unsigned long)point);
        }
    }
    free(text);
    return 0;
}
