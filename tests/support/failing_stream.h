// A package_stream decorator that makes one chosen operation fail, the way a file stream would:
// the Nth write, get_position or set_position call fails and leaves a chosen error number. Every
// other call goes through to the wrapped stream.
#pragma once

#include "glyphpak/io/streams.h"

#include <cstddef>

namespace glyphpak::testing {

enum class stream_operation { write, get_position, set_position };

// How a failed write shows: fewer bytes written than asked (with the error indicator left clear),
// or every byte accepted but the error indicator set.
enum class write_failure { short_count, error_indicator };

struct stream_fault {
    stream_operation operation = stream_operation::write;
    int nth = 1; // 1 for the first call of that operation
    int error_number = 0;
    write_failure how = write_failure::short_count;
};

class failing_stream final : public package_stream {
  public:
    failing_stream(package_stream& inner, const stream_fault& fault)
        : inner_(inner), fault_(fault) {}

    std::size_t write(const void* data, std::size_t size) override {
        if (!hits(stream_operation::write, writes_)) {
            return inner_.write(data, size);
        }
        error_number_ = fault_.error_number;
        if (fault_.how == write_failure::error_indicator) {
            error_indicator_ = true;
            return inner_.write(data, size);
        }
        // A short write: a disk filling up part-way through keeps the bytes that fitted.
        return size > 1 ? inner_.write(data, size / 2) : 0;
    }
    bool has_error() const override { return error_indicator_ || inner_.has_error(); }
    void clear_error() override {
        error_indicator_ = false;
        inner_.clear_error();
    }
    bool get_position(stream_position& position) override {
        if (hits(stream_operation::get_position, get_positions_)) {
            error_number_ = fault_.error_number;
            return false;
        }
        return inner_.get_position(position);
    }
    bool set_position(const stream_position& position) override {
        if (hits(stream_operation::set_position, set_positions_)) {
            error_number_ = fault_.error_number;
            return false;
        }
        return inner_.set_position(position);
    }
    int error_number() const override {
        return error_number_ != 0 ? error_number_ : inner_.error_number();
    }

    int writes() const { return writes_; }

  private:
    bool hits(stream_operation operation, int& calls) {
        ++calls;
        return operation == fault_.operation && calls == fault_.nth;
    }

    package_stream& inner_;
    stream_fault fault_;
    int writes_ = 0;
    int get_positions_ = 0;
    int set_positions_ = 0;
    int error_number_ = 0;
    bool error_indicator_ = false;
};

} // namespace glyphpak::testing
