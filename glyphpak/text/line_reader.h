// Reads a text file line by line with the same results on every platform:
//  - a carriage return and line feed pair is delivered as one line feed (before the limit
//    counts); a lone carriage return is an ordinary character;
//  - the byte 0x1A ends the data for good;
//  - one read delivers at most `limit` characters; a longer physical line arrives in pieces;
//  - end of file is raised like C's fgets/feof: a last line without a line end comes with end of
//    file set (unless it exactly fills the limit); after a last line with a line end, one more
//    read yields nothing and raises it;
//  - a failed read sets a sticky error indicator and keeps its error number.
// The source is read in large blocks; a delivered line is a view into the reader's buffer, valid
// until the next read.
#pragma once

#include "glyphpak/io/streams.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace glyphpak {

// The byte that ends a text file's data: nothing after it is read.
inline constexpr char end_of_data = 0x1A;

struct text_line {
    const char* data = nullptr;
    std::size_t length = 0;      // characters delivered, line end included
    std::size_t text_length = 0; // characters before the first NUL byte, or `length`
    // The line as a C string: its text ends at the first NUL byte, for every later use.
    std::string_view text() const { return std::string_view(data, text_length); }
};

class line_reader {
  public:
    line_reader(byte_source& source, std::size_t limit);

    // Reads the next line. Returns false when no line could be read (end of file or error).
    bool read_line(text_line& line);

    bool at_end() const { return at_end_; }
    bool has_error() const { return error_number_ != 0; }
    int error_number() const { return error_number_; }

  private:
    static constexpr std::size_t block_size = 64 * 1024;

    void fill();
    std::size_t translate(std::size_t from, std::size_t count);
    void deliver(text_line& line, std::size_t length);
    void find_nul();

    byte_source& source_;
    std::size_t limit_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0; // first byte not yet delivered
    std::size_t end_ = 0;   // end of translated bytes
    // The first NUL byte at or after begin_, or end_ when there is none: NUL bytes are looked
    // for once per block rather than once per line.
    std::size_t nul_ = 0;
    bool held_cr_ = false;    // a carriage return at the end of a block waits for the next byte
    bool data_ended_ = false; // end of the source, a 0x1A, or an error: nothing more to fill
    bool at_end_ = false;
    int error_number_ = 0;
};

} // namespace glyphpak
