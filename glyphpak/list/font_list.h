// The font list run of glyphpak: each entry's font is compiled and placed in the package, in list
// order, until the list ends or the first font fails.
#pragma once

#include "glyphpak/io/package_file.h"
#include "glyphpak/log/reporter.h"
#include "glyphpak/package/package_writer.h"
#include "glyphpak/text/line_reader.h"

#include <string>

namespace glyphpak {

enum class list_outcome {
    completed,        // the list was read to its end; every entry was placed
    font_failed,      // a font could not be compiled or its block not written
    list_read_failed, // the list could not be read to its end
    package_failed,   // a font could not be placed at all, or a definition is the package file:
                      // the package cannot be finished
};

// Runs the list into a package that begin_package has started in `output`. After every outcome
// but package_failed the package is to be finished with the fonts placed.
list_outcome process_font_list(line_reader& list, const std::string& list_path,
                               package_writer& writer, const package_file& output, reporter& out);

} // namespace glyphpak
