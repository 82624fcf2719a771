// -C DIR for the subcommands that read a font list (lint, edit): its names are taken from the
// working directory, as glyphpak takes them, unless -C names the folder to take them from, as
// glyphpak_add_fonts runs export-c in the list's own folder.
#pragma once

#include "tools/tool_command.h"

#include <string>
#include <string_view>

namespace glyphpak::tool {

void add_list_folder_option(CLI::App& command, std::string& folder);

// Makes `folder` the working directory, as if the tool had been started there; nothing when it
// is empty. Says why not, and returns false, when it cannot.
bool enter_list_folder(std::string_view command, const std::string& folder);

// Where a list's names are looked for: "looked for in FOLDER, the working directory (-C DIR
// takes a list's names from DIR)", or "looked for in FOLDER, the folder -C gave".
std::string looked_for_sentence(bool folder_given);

} // namespace glyphpak::tool
