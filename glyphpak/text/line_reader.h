// Reads a text file line by line with the same results on every platform:
//  - a carriage return and line feed pair is delivered as one line feed (before the limit
//    counts); a lone carriage return is an ordinary character;
//  - the byte 0x1A ends the data for good;
//  - one read delivers at most `limit` characters; a longer physical line arrives in pieces;
//  - end of file is raised like C's fgets/feof: a last line without a line end comes with end of
//    file set (unless it exactly fills the limit); after a last line with a line end, one more
//    read yields nothing and raises it;
//  - a failed read sets a sticky error indicator and keeps its error number.
// The source is read in large blocks into one buffer, which is classified a block at a time
// (text_classes.h): lines are split on its line feed bits, and a delivered line is a view into
// the buffer, with its bytes' classes, valid until the next read.
#pragma once

#include "glyphpak/io/streams.h"
#include "glyphpak/text/text_classes.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace glyphpak {

struct text_line {
    const char* data = nullptr;
    std::size_t length = 0;      // characters delivered, line end included
    std::size_t text_length = 0; // characters before the first NUL byte, or `length`
    // Character k of the line is bit `first_class` + k of `classes`.
    const class_word* classes = nullptr;
    std::size_t first_class = 0;
    // The line as a C string: its text ends at the first NUL byte, for every later use.
    std::string_view text() const { return std::string_view(data, text_length); }
    bool line_feed_at(std::size_t offset) const {
        const std::size_t at = first_class + offset;
        return offset < length &&
               ((classes[at / class_word_bytes].line_feed >> (at % class_word_bytes)) & 1u) != 0;
    }
};

// The reader's buffer and its classes. A reader that ends leaves them to the next one on the same
// thread, so that a run reading many files allocates (and faults in) them once.
struct line_storage {
    std::size_t capacity = 0; // bytes of text
    std::unique_ptr<char[]> text;
    std::unique_ptr<class_word[]> classes; // one word more than the text covers
};

class line_reader {
  public:
    // `pattern`: the characters whose classes the lines carry, for a text with pattern rows.
    line_reader(byte_source& source, std::size_t limit, pattern_characters pattern = no_pattern,
                vector_path path = chosen_vector_path());
    ~line_reader();
    line_reader(const line_reader&) = delete;
    line_reader& operator=(const line_reader&) = delete;

    // Reads the next line. Returns false when no line could be read (end of file or error).
    bool read_line(text_line& line);

    // For a caller that can tell a whole line from the classes alone (a pattern row of a known
    // width, whose pixels hold no line feed or NUL): `rest` gets the bytes read but not yet
    // delivered, with their classes, and `skip_line` then takes the first `length` of them as
    // the line read_line would have delivered. Nothing is there after the end or an error.
    void peek(text_line& rest) const {
        const bool readable = !at_end_ && !has_error();
        rest.data = storage_.text.get() + begin_;
        rest.length = readable ? end_ - begin_ : 0;
        rest.text_length = readable ? (nul_ < end_ ? nul_ : end_) - begin_ : 0;
        rest.classes = storage_.classes.get();
        rest.first_class = begin_;
    }
    void skip_line(std::size_t length) {
        begin_ += length;
        if (nul_ < begin_) {
            find_nul();
        }
    }

    bool at_end() const { return at_end_; }
    bool has_error() const { return error_number_ != 0; }
    int error_number() const { return error_number_; }

  private:
    static constexpr std::size_t block_size = 64 * 1024;

    void fill();
    bool classify();
    std::size_t translate(std::size_t from, std::size_t count);
    std::size_t find_line_feed(std::size_t from, std::size_t to) const;
    void deliver(text_line& line, std::size_t length);
    void find_nul();

    byte_source& source_;
    std::size_t limit_;
    pattern_characters pattern_;
    vector_path path_;
    line_storage storage_;
    std::size_t begin_ = 0; // first byte not yet delivered
    std::size_t end_ = 0;   // end of translated bytes
    // The first NUL byte at or after begin_, or end_ when there is none: NUL bytes are looked
    // for only in a block whose classes show some, not once per line.
    std::size_t nul_ = 0;
    bool held_cr_ = false;    // a carriage return at the end of a block waits for the next byte
    bool data_ended_ = false; // end of the source, a 0x1A, or an error: nothing more to fill
    bool at_end_ = false;
    int error_number_ = 0;
};

} // namespace glyphpak
