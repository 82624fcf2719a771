#include "glyphpak/text/line_reader.h"

#include <cstring>

namespace glyphpak {

namespace {
constexpr char line_feed = '\n';
constexpr char carriage_return = '\r';
} // namespace

line_reader::line_reader(byte_source& source, std::size_t limit)
    // Room for a partial line left over from the previous block, a held carriage return and a
    // new block.
    : source_(source), limit_(limit), buffer_(new char[limit + 1 + block_size]) {}

bool line_reader::read_line(text_line& line) {
    if (at_end_ || has_error()) {
        return false;
    }
    for (;;) {
        const std::size_t available = end_ - begin_;
        const std::size_t window = available < limit_ ? available : limit_;
        const char* start = buffer_.get() + begin_;
        if (const void* found = std::memchr(start, line_feed, window)) {
            deliver(line, static_cast<std::size_t>(static_cast<const char*>(found) - start) + 1);
            return true;
        }
        if (available >= limit_) {
            // A full piece: the reader stops at the limit without looking further.
            deliver(line, limit_);
            return true;
        }
        if (data_ended_) {
            if (has_error()) {
                return false;
            }
            at_end_ = true;
            if (available == 0) {
                return false;
            }
            deliver(line, available);
            return true;
        }
        fill();
    }
}

void line_reader::deliver(text_line& line, std::size_t length) {
    line.data = buffer_.get() + begin_;
    line.length = length;
    line.text_length = (nul_ < begin_ + length ? nul_ : begin_ + length) - begin_;
    begin_ += length;
    if (nul_ < begin_) {
        find_nul();
    }
}

void line_reader::find_nul() {
    const char* from = buffer_.get() + begin_;
    const void* nul = std::memchr(from, '\0', end_ - begin_);
    nul_ = nul ? begin_ + static_cast<std::size_t>(static_cast<const char*>(nul) - from) : end_;
}

void line_reader::fill() {
    char* buffer = buffer_.get();
    if (begin_ > 0) {
        std::memmove(buffer, buffer + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const std::size_t start = end_;
    std::size_t raw_start = end_;
    if (held_cr_) {
        buffer[raw_start++] = carriage_return;
        held_cr_ = false;
    }
    int error_number = 0;
    const std::size_t count = source_.read(buffer + raw_start, block_size, error_number);
    if (count == 0) {
        // End of the source or a failed read: a held carriage return stays an ordinary byte.
        data_ended_ = true;
        error_number_ = error_number;
        end_ = raw_start;
    } else {
        end_ = start + translate(start, raw_start + count - start);
    }
    find_nul();
}

// Folds carriage return and line feed pairs in place and cuts the data at 0x1A. Returns the
// number of bytes kept.
std::size_t line_reader::translate(std::size_t from, std::size_t count) {
    char* const first = buffer_.get() + from;
    char* last = first + count;
    if (void* stop = std::memchr(first, end_of_data, count)) {
        last = static_cast<char*>(stop);
        data_ended_ = true;
    }
    char* in = static_cast<char*>(
        std::memchr(first, carriage_return, static_cast<std::size_t>(last - first)));
    if (in == nullptr) {
        return static_cast<std::size_t>(last - first);
    }
    char* out = in;
    while (in < last) {
        const char c = *in++;
        if (c == carriage_return) {
            if (in == last && !data_ended_) {
                // Whether a line feed follows is known only after the next block.
                held_cr_ = true;
                break;
            }
            if (in < last && *in == line_feed) {
                ++in;
                *out++ = line_feed;
                continue;
            }
        }
        *out++ = c;
    }
    return static_cast<std::size_t>(out - first);
}

} // namespace glyphpak
