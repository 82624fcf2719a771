// A C stream that closes itself: the one RAII handle for a FILE* on every path.
#pragma once

#include <cstdio>
#include <memory>

namespace glyphpak::platform {

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

} // namespace glyphpak::platform
