#include "glyphpak/import/freetype_error.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace glyphpak {
namespace {

struct error_entry {
    int code;
    const char* text;
};

// FreeType's error list, expanded into a table the documented way: the header is read once
// more with these three macros defined.
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST                                                                          \
    { 0, nullptr }                                                                                 \
    }                                                                                              \
    ;
const error_entry error_table[] =
#include FT_ERRORS_H

} // namespace

const char* freetype_error_text(int error) {
    for (const error_entry* entry = error_table; entry->text != nullptr; ++entry) {
        if (entry->code == error) {
            return entry->text;
        }
    }
    return "unknown FreeType error";
}

} // namespace glyphpak
