// A font list compiled with the compiler itself and no package file, the way lint and
// export-c --list do it: every entry is compiled, past fonts that fail, and every warning and
// error becomes one "path:line: error: <message>" or "path:line: warning: <message>" line,
// each error followed by lint's "path:line: note: ..." and each font preceded by lint's own
// warnings on its header lines.
#pragma once

#include "glyphpak/definition/metadata.h"
#include "glyphpak/format/font_block.h"
#include "glyphpak/format/layout.h"
#include "glyphpak/list/list_walker.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak::tool {

struct compiled_list {
    bool opened = false;     // false: `diagnostics` holds the sentence that says why not
    std::string diagnostics; // the lines, each ending in a line feed
    unsigned long fonts = 0;
    unsigned long failed = 0;
    bool list_faults = false;             // an invalid list line, or a list not read to its end
    std::vector<std::string> definitions; // every definition file opened, as the platform names it

    bool clean() const { return opened && failed == 0 && !list_faults; }
};

// What a compilation of a list says besides its errors, its list faults and lint's warnings.
struct list_scope {
    // The codes a hand-drawn font leaves out ("Skipping font characters"). Those of a font that
    // import wrote (its definition records "; Source:") are never said: they are the codes not
    // chosen, or not in the font, and import named them when it ran.
    bool skip_warnings = true;
    std::uint32_t only_index = 0; // when not 0, the entries of other indexes are not compiled
    bool folder_given = false;    // -C named the folder the list's names are taken from
};

// --verbose, or GLYPHPAK_VERBOSE set in the environment to anything but "" and "0".
bool verbose_requested(bool flag);

// Called with each font that compiled, in the order of the list.
using compiled_font_handler = std::function<void(const list_entry& entry, const font_block& block)>;

compiled_list compile_list(const std::string& list_path, const compiled_font_handler& on_font = {},
                           const list_scope& scope = {});

// The package that the fonts of a list make, as glyphpak would write it, and what each index's
// definition records in its free header lines (a later font on an index replaces both).
struct listed_package {
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> inputs; // the list and every definition read, for a dependency file
    font_metadata metadata[max_font_index + 1];
};

// How a caller shows a list's faults: what did not happen because of them, and whether the
// warnings of a list without errors are shown too.
struct list_fault_words {
    std::string_view outcome = "nothing was exported";
    bool warnings = true;
};

// Compiles the list into `out` in memory. The diagnostics go to standard error, and a fault is
// said as "glyphpak-tool COMMAND: LIST has errors; OUTCOME". Returns exit_ok, or the exit status
// of the failure.
int compile_list_package(const std::string& list_path, std::string_view command,
                         listed_package& out, const list_scope& scope = {},
                         const list_fault_words& words = {});

// What the free header lines of a definition file record; nothing when it cannot be read.
font_metadata definition_metadata(const std::string& native_path);

} // namespace glyphpak::tool
