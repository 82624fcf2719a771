#include "glyphpak/text/line_reader.h"

#include "glyphpak/timing/phase_times.h"

#include <bit>
#include <cstring>
#include <utility>

namespace glyphpak {

namespace {

thread_local line_storage spare_storage;

// Room for a partial line left over from the previous block, a held carriage return and a new
// block, in whole class words.
std::size_t storage_capacity(std::size_t limit, std::size_t block_size) {
    const std::size_t bytes = limit + block_size;
    return (bytes + class_word_bytes - 1) / class_word_bytes * class_word_bytes;
}

line_storage take_storage(std::size_t capacity) {
    if (spare_storage.text != nullptr && spare_storage.capacity >= capacity) {
        return std::exchange(spare_storage, line_storage{});
    }
    line_storage storage;
    storage.capacity = capacity;
    storage.text.reset(new char[capacity]);
    storage.classes.reset(new class_word[capacity / class_word_bytes + 1]);
    return storage;
}

} // namespace

line_reader::line_reader(byte_source& source, std::size_t limit, pattern_characters pattern,
                         vector_path path)
    : source_(source), limit_(limit), pattern_(pattern),
      path_(vector_path_supported(path) ? path : vector_path::portable),
      storage_(take_storage(storage_capacity(limit, block_size))) {}

line_reader::~line_reader() {
    if (spare_storage.capacity < storage_.capacity) {
        spare_storage = std::move(storage_);
    }
}

bool line_reader::read_line(text_line& line) {
    if (at_end_ || has_error()) {
        return false;
    }
    for (;;) {
        const std::size_t available = end_ - begin_;
        const std::size_t window = available < limit_ ? available : limit_;
        const std::size_t found = find_line_feed(begin_, begin_ + window);
        if (found != begin_ + window) {
            deliver(line, found - begin_ + 1);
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

// The first line feed in [from, to), or `to`.
std::size_t line_reader::find_line_feed(std::size_t from, std::size_t to) const {
    const class_word* classes = storage_.classes.get();
    std::size_t w = from / class_word_bytes;
    std::uint64_t bits = classes[w].line_feed & (~std::uint64_t{0} << (from % class_word_bytes));
    while (bits == 0) {
        if (++w * class_word_bytes >= to) {
            return to;
        }
        bits = classes[w].line_feed;
    }
    const std::size_t found =
        w * class_word_bytes + static_cast<std::size_t>(std::countr_zero(bits));
    return found < to ? found : to;
}

void line_reader::deliver(text_line& line, std::size_t length) {
    line.data = storage_.text.get() + begin_;
    line.length = length;
    line.classes = storage_.classes.get();
    line.first_class = begin_;
    line.text_length = (nul_ < begin_ + length ? nul_ : begin_ + length) - begin_;
    begin_ += length;
    if (nul_ < begin_) {
        find_nul();
    }
}

void line_reader::find_nul() {
    const char* from = storage_.text.get() + begin_;
    const void* nul = std::memchr(from, '\0', end_ - begin_);
    nul_ = nul ? begin_ + static_cast<std::size_t>(static_cast<const char*>(nul) - from) : end_;
}

void line_reader::fill() {
    char* buffer = storage_.text.get();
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
    std::size_t count = 0;
    {
        const phase_scope reading(run_phase::read);
        count = source_.read(buffer + raw_start, block_size, error_number);
    }
    const phase_scope splitting(run_phase::split);
    if (count == 0) {
        // End of the source or a failed read: a held carriage return stays an ordinary byte.
        data_ended_ = true;
        error_number_ = error_number;
    }
    end_ = raw_start + count;
    if (!classify()) {
        nul_ = end_; // the common case: the text needs nothing more
        return;
    }
    if (count != 0) {
        end_ = start + translate(start, end_ - start);
        classify();
    }
    find_nul();
}

// Classifies the whole buffer (what was left over is in a new place), with the bytes up to the
// next whole word set to a plain space. Returns true when a byte that the text rules treat
// specially is among the text's.
bool line_reader::classify() {
    const std::size_t words = (end_ + class_word_bytes - 1) / class_word_bytes;
    char* text = storage_.text.get();
    std::memset(text + end_, ' ', words * class_word_bytes - end_);
    return classify_text(path_, pattern_, text, words, storage_.classes.get());
}

// Folds carriage return and line feed pairs in place and cuts the data at 0x1A. Returns the
// number of bytes kept.
std::size_t line_reader::translate(std::size_t from, std::size_t count) {
    char* const first = storage_.text.get() + from;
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
