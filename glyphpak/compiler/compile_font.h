// Compiles one font definition file into one font block. The file has a header block (5 to 8
// lines starting with ";", the last five giving the first and last code, the kind, the maximum
// width and the height) and then the glyph section.
#pragma once

#include "glyphpak/compiler/compile_findings.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/log/reporter.h"
#include "glyphpak/package/font_block.h"
#include "glyphpak/text/text_classes.h"

#include <cstdint>
#include <string>

namespace glyphpak {

// `definition_path` is a path as a font list builds it ("\" between folders): the file opened is
// its native form, the messages quote it as given. Returns the block size (9 to 65,536) and
// leaves the block in `block`, or returns 0 after reporting the fault, with block.size 0. Skip
// warnings are reported as they are met. The definition file is closed before the return.
// `findings`, when given, receives which fault ended the call and the values read up to it.
std::uint32_t compile_font(const std::string& definition_path, font_block& block, reporter& report,
                           compile_findings* findings = nullptr);

// The same over bytes that `source` delivers instead of the file (the editor's unsaved text); the
// messages quote `definition_path` as if that file had been read. `path` picks the way the text
// is classified (text_classes.h); every path gives the same result.
std::uint32_t compile_font_source(const std::string& definition_path, byte_source& source,
                                  font_block& block, reporter& report,
                                  compile_findings* findings = nullptr,
                                  vector_path path = chosen_vector_path());

} // namespace glyphpak
