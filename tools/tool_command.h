// A subcommand of glyphpak-tool: a name, a line of help and the function that declares its
// options and returns what runs it. Adding a subcommand is one row in glyphpak_tool.cpp and one
// file that defines its setup function.
#pragma once

#include "tools/commands/tool_reporter.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <string_view>

namespace glyphpak::tool {

// Exit statuses shared by every subcommand.
inline constexpr int exit_ok = 0;
inline constexpr int exit_findings = 1; // check found violations, lint found faults
inline constexpr int exit_usage = 2;    // a usage error, or a file that cannot be read or written

// Runs the subcommand once its options are parsed; returns the exit status.
using command_run = std::function<int()>;
// Declares the subcommand's options on `command` and returns what runs it.
using command_setup = command_run (*)(CLI::App& command);

struct tool_command {
    const char* name;
    const char* help;
    command_setup setup;
};

} // namespace glyphpak::tool
