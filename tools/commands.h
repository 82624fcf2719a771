// The setup function of each subcommand; each is defined in the file named after it.
#pragma once

#include "tools/tool_command.h"

namespace glyphpak::tool {

command_run setup_import(CLI::App& command);
command_run setup_export_bdf(CLI::App& command);
command_run setup_render(CLI::App& command);
command_run setup_specimen(CLI::App& command);
command_run setup_info(CLI::App& command);
command_run setup_check(CLI::App& command);
command_run setup_show(CLI::App& command);
command_run setup_extract(CLI::App& command);
command_run setup_export_c(CLI::App& command);
command_run setup_lint(CLI::App& command);
command_run setup_edit(CLI::App& command);
command_run setup_diff(CLI::App& command);

} // namespace glyphpak::tool
