// The one way glyphpak-tool prints a diagnostic, on standard error or into a subcommand's output,
// in the forms of glyphpak/log/diagnostic_text.h: about a byte of a file (the package reader's
// findings), about a line of a file (lint's form, which editors and CI jump to), or
// "glyphpak-tool COMMAND: TEXT".
#pragma once

#include "glyphpak/log/diagnostic_text.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/log/reporter.h"

#include <string>
#include <string_view>

namespace glyphpak::tool {

// Prints each message on standard error as diagnostic_text() and a line end.
class stderr_reporter final : public reporter {
  public:
    explicit stderr_reporter(std::string_view command) : command_(command) {}
    void report(const report_message& message) override;

  private:
    std::string_view command_;
};

// A failure as stderr_reporter prints it: "glyphpak-tool COMMAND: TEXT" on standard error, unless
// it names a line or a byte of its file. It takes the list's messages only (message()), so that
// no sentence is made up where it is said.
void say(std::string_view command, const failure& why);

} // namespace glyphpak::tool
