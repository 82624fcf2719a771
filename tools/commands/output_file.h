// Where a subcommand writes what it produces: the file named by -o, or standard output. A file is
// replaced the one durable way (a new file beside it, synced and renamed over it); a path that is
// no regular file (a device, a FIFO) is written in place.
#pragma once

#include "glyphpak/log/failure.h"
#include "glyphpak/log/reporter.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak::tool {

struct output_rules {
    // The files the command reads: an output that is one of them, under any name, is refused.
    std::vector<std::string> inputs;
    // False: a file or symbolic link already at the path is refused and left as it is, and a
    // link is never followed (extract's files without --force).
    bool replace_existing = true;
    // False: a symbolic link at the path is replaced itself rather than the file it names.
    bool follow_link = true;
};

// The refusal of `path` when it is one of rules.inputs, else nothing.
std::optional<failure> output_is_input(const std::string& path, const output_rules& rules);

// True when the two paths name one file: the same file under any name when both are there, else
// the same path once made absolute with its links resolved.
bool same_output(const std::string& first, const std::string& second);

// Writes `data` to `path`, or to standard output when `path` is empty. On failure returns false
// after reporting what went wrong.
bool write_output(const std::string& path, std::string_view data, reporter& out,
                  const output_rules& rules = {});

} // namespace glyphpak::tool
