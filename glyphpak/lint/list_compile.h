// A font list compiled with the compiler itself and no package file, the way lint, export-c --list
// and export-bdf --list do it: every entry is compiled, past fonts that fail, and every warning and
// error becomes one "path:line: error: <message>" or "path:line: warning: <message>" line,
// each error followed by lint's "path:line: note: ..." and each font preceded by lint's own
// warnings on its header lines.
#pragma once

#include "glyphpak/compiler/compile_findings.h"
#include "glyphpak/list/list_walker.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/package/font_block.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak {

struct compiled_list {
    bool opened = false;     // false: `unopened` says why not
    failure unopened;        // the list that cannot be read
    std::string diagnostics; // the lines, each ending in a line feed
    unsigned long fonts = 0;
    unsigned long failed = 0;
    bool list_faults = false;             // an invalid list line, or a list not read to its end
    std::vector<std::string> definitions; // every definition file opened, as the platform names it
    std::vector<std::uint8_t> package;    // the package the fonts that compiled make

    bool clean() const { return opened && failed == 0 && !list_faults; }
};

// What a compilation of a list says besides its errors, its list faults and lint's warnings.
struct list_scope {
    // The codes a hand-drawn font leaves out ("Skipping font characters"). Those of a font that
    // import wrote (its definition records "; Source:") are never said: they are the codes not
    // chosen, or not in the font, and import named them when it ran.
    bool skip_warnings = true;
    std::uint32_t only_index = 0; // when not 0, the entries of other indexes are not compiled
    // Where the list's names were looked for, for the note on a definition that cannot be opened
    // (the tool's -C says which folder that is).
    std::string looked_for = {};
};

// --verbose, or GLYPHPAK_VERBOSE set in the environment to anything but "" and "0".
bool verbose_requested(bool flag);

// Called with each font that compiled, in the order of the list, with what the compiler found in
// its file (the free header lines and what they record among it).
using compiled_font_handler = std::function<void(const list_entry& entry, const font_block& block,
                                                 const compile_findings& found)>;

compiled_list compile_list(const std::string& list_path, const compiled_font_handler& on_font = {},
                           const list_scope& scope = {});

} // namespace glyphpak
