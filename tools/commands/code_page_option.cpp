/*
 * Finds a code page by name and reports an unknown one here, so callers need only stop on failure.
 */
#include "tools/commands/code_page_option.h"

#include "glyphpak/log/failure.h"
#include "tools/commands/tool_reporter.h"

namespace glyphpak::tool {

const code_page* named_code_page(std::string_view command, const char* where,
                                 const std::string& name) {
    const code_page* page = find_code_page(name);
    if (page == nullptr) {
        say(command,
            message(msg::unknown_code_page, where, name.c_str(), code_page_names().c_str()));
    }
    return page;
}

bool encoding_option(std::string_view command, const std::string& name, const code_page*& page) {
    page = name.empty() ? nullptr : named_code_page(command, "--encoding ", name);
    // A null page alone is ambiguous: an empty name leaves it null and succeeds, an unknown name
    // fails.
    return name.empty() || page != nullptr;
}

} // namespace glyphpak::tool
