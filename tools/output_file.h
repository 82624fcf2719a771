// Where a subcommand writes what it produces: the file named by -o, or standard output.
#pragma once

#include <string>
#include <string_view>

namespace glyphpak::tool {

// Writes `data` to `path`, or to standard output when `path` is empty. On failure returns false
// and sets `error` to the sentence that says what went wrong.
bool write_output(const std::string& path, std::string_view data, std::string& error);

} // namespace glyphpak::tool
