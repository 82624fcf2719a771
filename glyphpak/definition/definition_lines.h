// A definition file's lines as the compiler reads them: at most definition_line_limit characters
// a read, each with the classes of its bytes and of the pattern row characters, so that a row is
// checked and packed from its bits.
#pragma once

#include "glyphpak/definition/format.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/text/line_reader.h"

namespace glyphpak {

inline line_reader definition_line_reader(byte_source& source,
                                          vector_path path = chosen_vector_path()) {
    return line_reader(source, definition_line_limit, pattern_row_characters, path);
}

} // namespace glyphpak
