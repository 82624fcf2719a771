// The package file. It is written to a new file in the package's folder and put in the package
// path's place when the package is finished: the list, the log and the definitions are never
// overwritten while the run reads them, and a run that does not finish leaves the previous
// package as it was. A path that is not a regular file (a device, a FIFO) is written in place.
#pragma once

#include "glyphpak/io/streams.h"
#include "glyphpak/platform/file_replacement.h"
#include "glyphpak/platform/platform.h"

#include <cstdio>
#include <string>

namespace glyphpak {

// A package path that names a file the run has open already.
enum class package_refusal { none, same_as_list, same_as_log };

// Why the package could not be opened: the system's error number, or a refusal. The driver
// words it.
struct package_open_error {
    int error_number = 0;
    package_refusal refusal = package_refusal::none;
};

// The files a package path must not name: what was opened before it.
struct protected_files {
    platform::file_identity list;
    platform::file_identity log;
};

class package_file {
  public:
    package_file() = default;
    package_file(const package_file&) = delete;
    package_file& operator=(const package_file&) = delete;
    ~package_file() { abandon(); }

    bool open(const std::string& path, const protected_files& others, package_open_error& error);
    std::FILE* get() const { return in_place_ ? in_place_.get() : replacement_.file; }
    // True when `identity` is the file the package path named at the start or the one written.
    bool is_package(const platform::file_identity& identity) const;
    // Closes the finished package and puts it in place. On failure, `failed` names the step and
    // an unfinished replacement is removed.
    bool finish(int& error_number, platform::replace_step& failed);
    // Closes the file; a replacement is removed and the package path keeps what it had.
    void abandon();

  private:
    bool open_in_place(const std::string& path, package_open_error& error);

    file_handle in_place_;
    platform::replacement_file replacement_;
    platform::file_identity existing_;
    platform::file_identity written_;
};

} // namespace glyphpak
