// Where every part sends its messages: the compiler, the list loop, the importer, the editor's
// document, and glyphpak-tool's subcommands with the package reader's findings. The run log is
// one reporter (standard output and glyphpak.LOG); glyphpak-tool prints through one that adds
// "glyphpak-tool COMMAND: " or names the place (tools/tool_reporter.h), and the editor collects
// the texts. Each message is the finished, exact text, with what a diagnostic needs beside it:
// how serious it is, the file it is about and the line or byte offset in that file.
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <string_view>

namespace glyphpak {

enum class message_id : std::uint16_t; // glyphpak/log/messages.h

enum class message_severity {
    progress, // banners, "Processing font file", the summary
    warning,  // skipped codes, a reused index, an invalid list line
    error,    // a definition fault or a failed file operation
    note,     // what the error before it means, in plain words (glyphpak-tool lint)
};

// The file a message is about, as the program opened it ("/" between folders on POSIX), and the
// line of that file it concerns.
struct message_place {
    std::string_view file;  // empty for none
    unsigned long line = 0; // 0 for none
};

struct report_message {
    std::string_view text; // the exact message
    message_severity severity = message_severity::progress;
    std::string_view file;  // the file the message is about, as opened; empty for none
    unsigned long line = 0; // the line of `file` it concerns, 0 for none
    std::source_location where = std::source_location::current(); // the reporting call
    std::optional<std::uint64_t> offset =
        std::nullopt; // the byte of `file` it concerns, for a binary file
    std::optional<message_id> id = std::nullopt; // the list's message, when it is one
};

class reporter {
  public:
    virtual void report(const report_message& message) = 0;

  protected:
    ~reporter() = default;
};

} // namespace glyphpak
