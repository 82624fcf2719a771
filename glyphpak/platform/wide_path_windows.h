// Windows only: the UTF-16 forms the wide calls take. Every name inside the programs is UTF-8;
// the system's "A" calls would read it in the ANSI code page and cannot open what that lacks.
#pragma once

#include <string>
#include <string_view>

namespace glyphpak::platform {

// UTF-8 to UTF-16 (bytes that are not UTF-8 are read in the ANSI code page).
std::wstring wide_text(std::string_view utf8);
// UTF-16 to UTF-8.
std::string utf8_text(std::wstring_view wide);

// A path as the wide calls open it: a path too long for the classic limit of 260 characters is
// made absolute and given the \\?\ form, which has no such limit.
std::wstring wide_path(const char* utf8);

} // namespace glyphpak::platform
