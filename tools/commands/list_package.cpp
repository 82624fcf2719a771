/*
 * Compiles a font list in memory and hands the caller the package bytes, the files read and the
 * metadata of each font index. The callback gathers metadata in a local array while the fonts
 * compile, and `out` is filled only after the list has opened and come back clean, so a failed
 * call leaves it as it was.
 */
#include "tools/commands/list_package.h"

#include "glyphpak/lint/list_compile.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "tools/commands/tool_reporter.h"
#include "tools/tool_command.h"

#include <cstdio>
#include <iterator>
#include <utility>

namespace glyphpak::tool {

int compile_list_package(const std::string& list_path, std::string_view command,
                         listed_package& out, const list_scope& scope,
                         const list_fault_words& words) {
    // The index itself is the subscript, which is why there is one element more than
    // max_font_index.
    font_metadata metadata[max_font_index + 1];
    const compiled_list list = compile_list(
        list_path,
        [&](const list_entry& entry, const font_block&, const compile_findings& found) {
            metadata[entry.index] = found.metadata;
        },
        scope);
    if (!list.opened) {
        say(command, list.unopened);
        return exit_usage;
    }
    if (words.warnings || !list.clean()) {
        std::fputs(list.diagnostics.c_str(), stderr);
    }
    if (!list.clean()) {
        say(command, message(words.outcome, list_path.c_str()));
        return exit_findings;
    }
    out.bytes = list.package;
    // Inputs are appended while the bytes are replaced, so pass a fresh `out` for each list.
    out.inputs.push_back(list_path);
    out.inputs.insert(out.inputs.end(), list.definitions.begin(), list.definitions.end());
    std::move(std::begin(metadata), std::end(metadata), std::begin(out.metadata));
    return exit_ok;
}

} // namespace glyphpak::tool
