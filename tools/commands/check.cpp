// glyphpak-tool check PACKAGE: every violation of the package and block formats, one per line
// ("PACKAGE: offset N: sentence"); exit 0 when there is no error (warnings are printed but
// allowed), 1 when there is one, 2 when the file cannot be read. An empty or cut-off file is a
// violation.
#include "tools/commands.h"
#include "tools/commands/output_file.h"
#include "tools/commands/package_input.h"

#include <memory>
#include <string>

namespace glyphpak::tool {
namespace {

constexpr char command_name[] = "check";

int run_check(const std::string& path) {
    const auto input = load_package(path, command_name);
    if (!input) {
        return exit_usage;
    }
    std::string lines;
    for (const violation& found : input->contents.violations) {
        lines += violation_line(path, found);
        lines += '\n';
    }
    stderr_reporter out(command_name);
    if (!write_output("", lines, out)) {
        return exit_usage;
    }
    return input->contents.valid() ? exit_ok : exit_findings;
}

} // namespace

command_run setup_check(CLI::App& command) {
    auto path = std::make_shared<std::string>();
    command.add_option("PACKAGE", *path, "font package file")->required();
    return [path] { return run_check(*path); };
}

} // namespace glyphpak::tool
