// glyphpak-tool lint LIST: compiles every entry of a font list with the compiler itself (no
// package is written), goes on past fonts that fail, and prints each fault the way compilers do,
// so that editors and CI jump to it: "path:line: error: <message>" and "path:line: warning:
// <message>" for skipped codes, reused indexes and invalid list lines, then "N fonts, M failed".
// Each error of a font is followed by "path:line: note: ..." saying in plain words what the
// compiler found there; header lines that compile but read otherwise than they look, and a
// monospaced font of several widths, are warnings of lint's own, which do not fail it.
// A definition that cannot be opened is reported at the list's line that names it, with the
// folder its name was taken from: the working directory, or the one -C gives.
// Exit 1 when a font failed, a list line was invalid or the list could not be read to its end,
// else 0; 2 when the list cannot be opened.
#include "glyphpak/lint/list_compile.h"
#include "glyphpak/log/message_format.h"
#include "tools/commands.h"
#include "tools/commands/list_folder.h"
#include "tools/commands/output_file.h"
#include "tools/commands/package_input.h"

#include <memory>
#include <string>

namespace glyphpak::tool {
namespace {

constexpr char command_name[] = "lint";

struct lint_options {
    std::string list_path;
    std::string folder; // -C
};

int run_lint(const lint_options& options) {
    if (!enter_list_folder(command_name, options.folder)) {
        return exit_usage;
    }
    list_scope scope;
    scope.looked_for = looked_for_sentence(!options.folder.empty());
    compiled_list list = compile_list(options.list_path, {}, scope);
    if (!list.opened) {
        say(command_name, list.unopened);
        return exit_usage;
    }
    list.diagnostics += message(msg::lint_summary, list.fonts, list.failed).text + '\n';
    stderr_reporter out(command_name);
    if (!write_output("", list.diagnostics, out)) {
        return exit_usage;
    }
    return list.clean() ? exit_ok : exit_findings;
}

} // namespace

command_run setup_lint(CLI::App& command) {
    auto options = std::make_shared<lint_options>();
    command.add_option("LIST", options->list_path, "font list file")->required();
    add_list_folder_option(command, options->folder);
    return [options] { return run_lint(*options); };
}

} // namespace glyphpak::tool
