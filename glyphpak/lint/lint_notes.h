// What lint adds to the compiler's messages: a note in plain words after each fault, with the
// file's own values, and warnings about header lines that compile but do not say what the
// compiler reads from them. Both come from what the compiler returns about its run
// (compile_findings), not from reading the file again.
#pragma once

#include "glyphpak/compiler/compile_findings.h"
#include "glyphpak/package/font_view.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphpak {

// The note that explains the fault that ended the compilation (findings.fault is not none).
std::string fault_note(const compile_findings& findings);

struct lint_warning {
    unsigned long line = 0;
    std::string text;
};

// In line order: a header number with more after it, a value line named for another value, and
// a monospaced font whose glyphs have more than one width (`font` is the compiled block, if any).
std::vector<lint_warning> misreadings(const compile_findings& findings,
                                      const std::optional<font_view>& font);

} // namespace glyphpak
