// Helpers shared by the unit tests: messages captured from the run log, and scratch files.
#pragma once

#include "glyphpak/log/run_log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak::testing {

// Captures every message logged while it lives (instead of printing it).
class captured_messages {
  public:
    captured_messages() { set_message_listener(&captured_messages::add, this); }
    ~captured_messages() { set_message_listener(nullptr, nullptr); }
    captured_messages(const captured_messages&) = delete;
    captured_messages& operator=(const captured_messages&) = delete;

    const std::vector<std::string>& all() const { return messages_; }
    void clear() { messages_.clear(); }

  private:
    static void add(void* self, std::string_view text) {
        static_cast<captured_messages*>(self)->messages_.emplace_back(text);
    }
    std::vector<std::string> messages_;
};

// A fresh directory under the system's temporary folder, removed with everything in it.
class scratch_dir {
  public:
    scratch_dir() {
        std::random_device seed;
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            path_ = base / ("glyphpak-test-" + std::to_string(seed()));
            if (std::filesystem::create_directory(path_)) {
                break;
            }
        }
    }
    ~scratch_dir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes `bytes` exactly (binary) and returns the file's path as a string.
    std::string write(const std::string& name, std::string_view bytes) const {
        const auto file = path_ / name;
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }

  private:
    std::filesystem::path path_;
};

} // namespace glyphpak::testing
