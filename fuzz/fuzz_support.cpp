/*
 * Puts test data into real files, aborting on a failed step so that no harness runs on a missing
 * or partial file.
 */
#include "fuzz/fuzz_check.h"

#include <cstdlib>
#include <vector>

namespace glyphpak::fuzz {

std::string make_scratch_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/glyphpak-fuzz-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FUZZ_CHECK(mkdtemp(name.data()) != nullptr);
    return std::string(name.data());
}

void write_file(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    // Buffered bytes may be written only now, so a full disk can first show here.
    FUZZ_CHECK(std::fclose(file) == 0);
}

} // namespace glyphpak::fuzz
