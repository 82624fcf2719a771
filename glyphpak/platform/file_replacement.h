// The one way a file that must not be lost is replaced: a new file in the folder of the old one,
// written, flushed and synced to the disk, renamed over the old one, and (on POSIX) the folder
// synced after the rename. Until the rename the old file stays whole; after a power cut the path
// names the old file or the whole new one, never an empty or partial one. The package, the
// editor's saves, the tool's -o outputs and extract's files all go through here.
//
// POSIX body: file_replacement_posix.cpp; Windows body: file_replacement_windows.cpp.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace glyphpak::platform {

struct replace_rules {
    // A symbolic link at the path: true, the file it names receives the new bytes and the link
    // stays; false, the link itself is replaced and what it named is not touched.
    bool follow_link = true;
    // False: the new file takes the path only while nothing has it; a file or link that is there
    // (or arrives meanwhile) fails the rename with EEXIST and is left as it is.
    bool overwrite = true;
};

struct replacement_file {
    std::FILE* file = nullptr;
    std::string target;    // the path renamed over: the file a symbolic link names, or the path
    std::string temporary; // the new file's name; empty while it has none (unnamed until done)
    bool overwrite = true;
    // The target itself, opened and truncated: its folder took no new file (see
    // create_replacement). Committing it is closing it; discarding it leaves it as far as written.
    bool in_place = false;
};

enum class replace_step {
    create, // the new file could not be created
    write,  // the bytes could not be written (replace_file only)
    close,  // flushing, syncing or closing the new file failed: its bytes did not reach the disk
    rename, // it could not be put in the target's place
};

// Creates the new file, with the permission bits (and, where the system allows it, the owner and
// group) of the file it replaces or, when there is none, those a newly created file gets. On Linux
// the new file has no name until it is committed, so a killed run leaves nothing behind. A
// symbolic link is followed link by link; one that cannot be followed (too many links) fails the
// creation, and the link stays. When the folder takes no new file and a regular file is there to
// be overwritten, that file itself is opened, truncated, to be written in place (`in_place`).
// Returns false with the error number (of creating the new file, when the file could not be
// opened in place either).
bool create_replacement(const char* path, replacement_file& replacement, int& error_number,
                        const replace_rules& rules = {});
// Flushes, syncs and closes the new file, renames it over the target and syncs the folder. On
// failure the new file is removed, the target is as it was and `failed` says which step failed.
// A target that cannot be renamed over because it is a mount point (EBUSY) gets the new bytes
// written into it instead, as when it is written in place.
bool commit_replacement(replacement_file& replacement, int& error_number, replace_step& failed);
// Closes and removes the new file; the target is left as it was.
void discard_replacement(replacement_file& replacement);

// The whole of it for bytes already in memory: create, write, commit.
bool replace_file(const char* path, std::string_view bytes, int& error_number, replace_step& failed,
                  const replace_rules& rules = {});

} // namespace glyphpak::platform
