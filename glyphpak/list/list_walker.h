// Reads a font list: ";" lines are comments, "FONTS: " lines set the directory prefix, every
// other line is an entry "<index 1..128> <file name>". Invalid lines and a failed read are
// reported here; each entry goes to the caller, which decides whether the walk goes on.
#pragma once

#include "glyphpak/log/reporter.h"
#include "glyphpak/text/line_reader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace glyphpak {

struct list_entry {
    std::uint32_t index = 0;      // 1 to 128
    std::string_view path;        // prefix and name, "\" between folders: as messages quote it
    std::string_view native_path; // the same path as the platform opens it
    unsigned long line = 0;       // the list line that names it
};

enum class walk_step { go_on, stop };

enum class walk_end {
    end_of_list, // every line was read
    stopped,     // the caller asked to stop
    read_failed, // reported; the lines before were walked
};

using entry_handler = std::function<walk_step(const list_entry& entry)>;

// `list_path` is the list as opened, for the messages and their place.
walk_end walk_font_list(line_reader& list, const std::string& list_path, reporter& out,
                        const entry_handler& on_entry);

// The prefix a directory line gives: its value after the first ":", trimmed, plus "\".
std::string directory_prefix(std::string_view line);

} // namespace glyphpak
