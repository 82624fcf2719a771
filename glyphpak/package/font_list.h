// The font list: ";" lines are comments, "FONTS: " lines set the directory prefix, every other
// line is an entry "<index 1..128> <file name>" whose font is compiled and placed in the package.
#pragma once

#include "glyphpak/io/package_file.h"
#include "glyphpak/package/package_writer.h"
#include "glyphpak/text/line_reader.h"

#include <string>
#include <string_view>

namespace glyphpak {

// The prefix a directory line gives: its value after the first ":", trimmed, plus "\".
std::string directory_prefix(std::string_view line);

// Runs the list loop. Returns true when the driver should finish the package (the list was read
// to its end, or a font or a list read failed and run_result became 8), false when placing a
// font failed or a definition is the package file, and the package cannot be finished.
bool process_font_list(line_reader& list, const std::string& list_path, package_writer& writer,
                       const package_file& output, int& run_result);

} // namespace glyphpak
