// The byte streams the program reads and writes. Reading goes through a byte_source (a file, or
// memory in tests and fuzzing); the package goes through a package_stream with the operations the
// package writer needs, each reporting failure and the error number it left.
#pragma once

#include "glyphpak/platform/file_handle.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace glyphpak {

using platform::file_handle;

// Opens a file, keeping errno of a failed open for the message.
file_handle open_file(const char* path, const char* mode, int& error_number);

class byte_source {
  public:
    virtual ~byte_source() = default;
    // Reads up to size bytes. Returns the count; 0 with error_number 0 is the end of the data.
    virtual std::size_t read(char* buffer, std::size_t size, int& error_number) = 0;
};

class file_source final : public byte_source {
  public:
    explicit file_source(std::FILE* file) : file_(file) {}
    std::size_t read(char* buffer, std::size_t size, int& error_number) override;

  private:
    std::FILE* file_;
};

class memory_source final : public byte_source {
  public:
    memory_source(const char* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t read(char* buffer, std::size_t size, int& error_number) override;

  private:
    const char* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// A recorded stream position: a file keeps its fpos_t, other streams a plain offset.
struct stream_position {
    std::fpos_t file{};
    std::uint64_t offset = 0;
};

class package_stream {
  public:
    virtual ~package_stream() = default;
    // Returns the number of bytes written.
    virtual std::size_t write(const void* data, std::size_t size) = 0;
    // The stream's error indicator.
    virtual bool has_error() const = 0;
    virtual void clear_error() = 0;
    virtual bool get_position(stream_position& position) = 0;
    virtual bool set_position(const stream_position& position) = 0;
    // Hands every byte written so far to the file; false when that failed.
    virtual bool flush() = 0;
    // Ends the stream after its first `size` bytes, so that bytes of a write that failed part way
    // do not stay behind the package; a stream that cannot be cut (a device, a FIFO) keeps them.
    virtual bool cut(std::uint64_t size) = 0;
    // The error number left by the last failed operation.
    virtual int error_number() const = 0;
};

// A write has failed when the error indicator is set or fewer bytes were written than asked.
bool write_fully(package_stream& stream, const void* data, std::size_t size);

class file_package_stream final : public package_stream {
  public:
    explicit file_package_stream(std::FILE* file) : file_(file) {}
    std::size_t write(const void* data, std::size_t size) override;
    bool has_error() const override;
    void clear_error() override;
    bool get_position(stream_position& position) override;
    bool set_position(const stream_position& position) override;
    bool flush() override;
    bool cut(std::uint64_t size) override;
    int error_number() const override { return error_number_; }

  private:
    std::FILE* file_;
    int error_number_ = 0;
};

} // namespace glyphpak
