// The package a subcommand works on: read whole into memory and checked by the package reader,
// and its violations printed the one way every subcommand shows them.
#pragma once

#include "glyphpak/io/file_bytes.h"
#include "glyphpak/package/package_reader.h"
#include "tools/tool_command.h"

#include <memory>
#include <string>
#include <string_view>

namespace glyphpak::tool {

struct package_input {
    std::string path; // as given on the command line
    file_bytes file;
    package_contents contents; // refers into file.bytes
};

// "cannot read PATH: CALL: the system's text", for a file read_file_bytes() could not read.
failure unreadable_file(const std::string& path, const file_bytes& file);

// Reads and checks `path`. When the file cannot be read, says so on standard error and returns
// nullptr (the caller's exit status is then exit_usage).
std::unique_ptr<package_input> load_package(const std::string& path, std::string_view command);

// A finding of the reader as a diagnostic about the byte it concerns.
report_message violation_message(const std::string& path, const violation& found);

// "PATH: offset N: sentence", or "PATH: offset N: warning: sentence".
std::string violation_line(const std::string& path, const violation& found);

// Writes every error (not the warnings) of the package to standard error, one line each.
void report_errors(const package_input& input, std::string_view command);
void report_errors(const std::string& path, const package_contents& contents,
                   std::string_view command);

// The fault that makes the file no font package at all (a wrong or cut-off header or slot
// table), or nullptr; faults inside blocks leave the other fonts usable.
const violation* package_fault(const package_contents& contents);

// The font of `index` when its block is valid; otherwise says why, in the words every
// subcommand uses (no font package at all, no font at the index, or a broken block after the
// reader's findings), and returns nullptr: the exit status is then exit_findings.
const package_font* find_valid_font(std::string_view command, const package_input& package,
                                    std::uint32_t index);
// The same for a package checked in memory, named `path` in the messages.
const package_font* find_valid_font(std::string_view command, const std::string& path,
                                    const package_contents& contents, std::uint32_t index);

} // namespace glyphpak::tool
