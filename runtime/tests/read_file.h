/* A whole file read into memory, for the runtime's host test programs and its benchmark. */
#ifndef GLYPHPAK_TEST_READ_FILE_H
#define GLYPHPAK_TEST_READ_FILE_H

#include <stdio.h>
#include <stdlib.h>

/* The bytes of the file at `path` (free them), their count in *size; NULL when it cannot be
 * read. */
static inline unsigned char* test_read_file(const char* path, size_t* size) {
    FILE* file = fopen(path, "rb");
    unsigned char* data = NULL;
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

#endif /* GLYPHPAK_TEST_READ_FILE_H */
