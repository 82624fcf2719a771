// What the harnesses share: an invariant check that stops the fuzzer with the broken condition,
// and a private scratch directory for the files the compiler and the list loop open.
#pragma once

#include "glyphpak/log/reporter.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace glyphpak::fuzz {

// A fresh directory under the system's temporary folder, made once per process and never
// removed while the fuzzer runs (libFuzzer ends the process with exit()).
std::string make_scratch_dir();

// Writes bytes to path, replacing what was there.
void write_file(const std::string& path, std::string_view bytes);

// Collects the messages of the code under test instead of printing them.
class message_log final : public reporter {
  public:
    void report(const report_message& message) override { texts.emplace_back(message.text); }
    std::vector<std::string> texts;
};

} // namespace glyphpak::fuzz
