// The code page a subcommand is told its codes stand for, by --encoding or by a definition's
// record, looked up the one way every subcommand says it does not know the name.
#pragma once

#include "glyphpak/encoding/code_pages.h"

#include <string>
#include <string_view>

namespace glyphpak::tool {

// The code page `name` names, or nullptr after saying "COMMAND: WHERE NAME: not a code page this
// tool knows (...)"; `where` is how the name was given ("--encoding ", "; Encoding: ").
const code_page* named_code_page(std::string_view command, const char* where,
                                 const std::string& name);

// The code page of an --encoding option: true with `page` set, nullptr when the option was not
// given; false after saying that the name is not a code page.
bool encoding_option(std::string_view command, const std::string& name, const code_page*& page);

} // namespace glyphpak::tool
