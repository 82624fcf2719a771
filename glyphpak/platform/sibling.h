// Runs another program installed in the folder of this one. Only a POSIX body (sibling_posix.cpp):
// it serves the editor's program, which the Windows build does not have.
#pragma once

#include <string>

namespace glyphpak::platform {

// Replaces this process with the program `name` from this program's folder, with the arguments
// `argv` (ending with a null pointer). Returns only when that fails, with the error number; `path`
// then names the program that could not be run.
int run_sibling_program(const char* name, char** argv, std::string& path);

} // namespace glyphpak::platform
