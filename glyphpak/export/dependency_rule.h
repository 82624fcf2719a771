// The rule a build system reads back to learn which files an output was made from: one target,
// then its prerequisites, in the form that Make, Ninja and CMake's reader of such rules all take.
// A path is written so that each of them reads back exactly that path, or it is refused: a rule
// that names a file wrongly makes a changed font go unnoticed, or makes Make run a command.
#pragma once

#include "glyphpak/log/failure.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyphpak {

// A path as it stands in the rule. A space gets a "\" before it (the "\"s already before it are
// doubled), "#" and ":" get one too (not the colon of a drive letter) and "$" is doubled. Returns
// false when no spelling is read back the same by all three, with `refused` saying what in the
// path stops it: a control character (a line end ends the rule), one that Make or Ninja takes as
// syntax and cannot quote (" & ' * ; < = > ? ^ ` |), or a "\" before "#", ":", "$" or the end.
bool rule_path(std::string_view path, std::string& written, failure& refused);

// "TARGET: \\\n  PREREQUISITE \\\n  ...\n" with each path spelled by rule_path(). Returns false
// with the path that cannot be written (`path`) and why (`refused`).
bool dependency_rule(const std::string& target, const std::vector<std::string>& prerequisites,
                     std::string& rule, std::string& path, failure& refused);

} // namespace glyphpak
