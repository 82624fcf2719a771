// A package_stream decorator that holds its writes like a C stream's buffer and makes one chosen
// operation fail the way a file stream does: the Nth write, flush, get_position, set_position or
// cut call fails and leaves a chosen error number. Held bytes reach the wrapped stream (the file)
// on a flush, a get_position or a set_position. A failed flush, and a write that comes up short
// (its own flush failed), hand over the first half of what they had and lose the rest, as a disk
// filling up part-way does. `close` is what fclose does with what is still held.
#pragma once

#include "glyphpak/io/streams.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glyphpak::testing {

enum class stream_operation { write, flush, get_position, set_position, cut };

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
        const auto* bytes = static_cast<const unsigned char*>(data);
        if (hits(stream_operation::write, writes_)) {
            error_number_ = fault_.error_number;
            if (fault_.how == write_failure::short_count) {
                const std::size_t before = held_.size();
                held_.insert(held_.end(), bytes, bytes + size);
                const std::size_t delivered = held_.size() / 2;
                inner_.write(held_.data(), delivered);
                held_.clear();
                return delivered > before ? delivered - before : 0;
            }
            error_indicator_ = true;
        }
        held_.insert(held_.end(), bytes, bytes + size);
        return size;
    }
    bool flush() override {
        if (hits(stream_operation::flush, flushes_)) {
            error_number_ = fault_.error_number;
            error_indicator_ = true;
            inner_.write(held_.data(), held_.size() / 2);
            held_.clear();
            return false;
        }
        hand_over();
        return true;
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
        hand_over();
        return inner_.get_position(position);
    }
    bool set_position(const stream_position& position) override {
        if (hits(stream_operation::set_position, set_positions_)) {
            error_number_ = fault_.error_number;
            return false;
        }
        hand_over();
        return inner_.set_position(position);
    }
    bool cut(std::uint64_t size) override {
        if (hits(stream_operation::cut, cuts_)) {
            error_number_ = fault_.error_number;
            return false;
        }
        hand_over();
        return inner_.cut(size);
    }
    int error_number() const override {
        return error_number_ != 0 ? error_number_ : inner_.error_number();
    }

    void close() { hand_over(); }
    int writes() const { return writes_; }
    int flushes() const { return flushes_; }

  private:
    bool hits(stream_operation operation, int& calls) {
        ++calls;
        return operation == fault_.operation && calls == fault_.nth;
    }
    void hand_over() {
        if (!held_.empty()) {
            inner_.write(held_.data(), held_.size());
            held_.clear();
        }
    }

    package_stream& inner_;
    stream_fault fault_;
    std::vector<unsigned char> held_;
    int writes_ = 0;
    int flushes_ = 0;
    int get_positions_ = 0;
    int set_positions_ = 0;
    int cuts_ = 0;
    int error_number_ = 0;
    bool error_indicator_ = false;
};

} // namespace glyphpak::testing
