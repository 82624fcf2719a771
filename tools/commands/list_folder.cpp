/*
 * Puts the -C folder into effect by changing the working directory of the whole process, so that
 * relative paths opened later resolve from it, and words the sentence naming that directory by
 * reading it back, which therefore has to come after the change.
 */
#include "tools/commands/list_folder.h"

#include "glyphpak/log/failure.h"
#include "glyphpak/platform/platform.h"
#include "tools/commands/tool_reporter.h"

#include <filesystem>
#include <system_error>

namespace glyphpak::tool {

void add_list_folder_option(CLI::App& command, std::string& folder) {
    command.add_option("-C", folder,
                       "Take the list's names from this folder, as if started there (the "
                       "list's own folder, as glyphpak_add_fonts does)");
}

bool enter_list_folder(std::string_view command, const std::string& folder) {
    if (folder.empty()) {
        return true;
    }
    std::error_code error;
    std::filesystem::current_path(platform::native_path(folder), error);
    if (error) {
        say(command, message(msg::list_folder_unusable, folder.c_str(), error.message().c_str()));
        return false;
    }
    return true;
}

std::string looked_for_sentence(bool folder_given) {
    std::error_code error;
    // With an error_code, current_path returns an empty path on failure instead of throwing, so
    // the sentence then names no folder.
    const std::string folder = std::filesystem::current_path(error).string();
    if (folder_given) {
        return message(msg::looked_for_in_folder, folder.c_str()).text;
    }
    return message(msg::looked_for_in_working_directory, folder.c_str()).text;
}

} // namespace glyphpak::tool
