// A package stream held in memory, for export-c (which compiles a list without writing a file),
// the tests and fuzzing: writes land at the current position and grow the buffer like a file.
#pragma once

#include "glyphpak/io/streams.h"

#include <cstring>
#include <vector>

namespace glyphpak {

class memory_package_stream final : public package_stream {
  public:
    std::size_t write(const void* data, std::size_t size) override {
        if (size == 0) {
            return 0;
        }
        if (bytes.size() < position_ + size) {
            bytes.resize(position_ + size);
        }
        std::memcpy(bytes.data() + position_, data, size);
        position_ += size;
        return size;
    }
    bool has_error() const override { return false; }
    void clear_error() override {}
    bool get_position(stream_position& position) override {
        position.offset = position_;
        return true;
    }
    bool set_position(const stream_position& position) override {
        position_ = static_cast<std::size_t>(position.offset);
        return true;
    }
    bool flush() override { return true; }
    bool cut(std::uint64_t size) override {
        if (size < bytes.size()) {
            bytes.resize(static_cast<std::size_t>(size));
        }
        return true;
    }
    int error_number() const override { return 0; }

    std::vector<unsigned char> bytes;

  private:
    std::size_t position_ = 0;
};

} // namespace glyphpak
