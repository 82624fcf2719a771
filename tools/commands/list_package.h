// The package that a font list makes, compiled in memory as lint compiles it, for the exporters'
// --list: export-c and export-bdf.
#pragma once

#include "glyphpak/definition/metadata.h"
#include "glyphpak/lint/list_compile.h"
#include "glyphpak/log/messages.h"
#include "glyphpak/package/layout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak::tool {

// The package that the fonts of a list make, as glyphpak would write it, and what each index's
// definition records in its free header lines (a later font on an index replaces both).
struct listed_package {
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> inputs; // the list and every definition read, for a dependency file
    font_metadata metadata[max_font_index + 1];
};

// How a caller shows a list's faults: the sentence that says what did not happen because of them
// (a message of one %s, the list), and whether the warnings of a list without errors are shown.
struct list_fault_words {
    const char* outcome = msg::nothing_exported;
    bool warnings = true;
};

// Compiles the list into `out` in memory. The diagnostics go to standard error, and a fault is
// said as "glyphpak-tool COMMAND: " and the outcome's sentence. Returns exit_ok, or the exit
// status of the failure.
int compile_list_package(const std::string& list_path, std::string_view command,
                         listed_package& out, const list_scope& scope = {},
                         const list_fault_words& words = {});

} // namespace glyphpak::tool
