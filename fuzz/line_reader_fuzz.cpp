// Arbitrary bytes through the line reader at both read limits, from a source that hands over its
// data whole and from one that hands it over a few bytes at a time (so blocks end anywhere, also
// between a carriage return and its line feed), with each supported way of classifying the text.
// The lines must be exactly those a plain re-implementation of the text rules gives.
//
// Input: byte 0 picks the limit (bit 0) and the chunk size of the second source (bits 1 to 7);
// the rest is the file's content.
#include "fuzz/fuzz_check.h"
#include "glyphpak/definition/format.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/list/list_format.h"
#include "glyphpak/text/line_reader.h"
#include "glyphpak/text/text_classes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace glyphpak;

class chunked_source final : public byte_source {
  public:
    chunked_source(std::string_view data, std::size_t chunk) : data_(data), chunk_(chunk) {}
    std::size_t read(char* buffer, std::size_t size, int& error_number) override {
        error_number = 0;
        const std::size_t count = std::min({size, chunk_, data_.size() - offset_});
        std::memcpy(buffer, data_.data() + offset_, count);
        offset_ += count;
        return count;
    }

  private:
    std::string_view data_;
    std::size_t chunk_;
    std::size_t offset_ = 0;
};

// The text rules on their own, one byte at a time: a carriage return directly followed by a line
// feed becomes the line feed, and 0x1A ends the data.
std::string translate(std::string_view raw) {
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\x1A') {
            break;
        }
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
            continue; // the line feed comes next and stands for the pair
        }
        text.push_back(raw[i]);
    }
    return text;
}

struct expected_line {
    std::string_view text;
    bool end_of_file_with_it;
};

// One read takes the text up to and including the first line feed within the limit, else the
// limit's worth, else what is left.
std::vector<expected_line> split(std::string_view text, std::size_t limit) {
    std::vector<expected_line> lines;
    while (!text.empty()) {
        const std::string_view window = text.substr(0, limit);
        const std::size_t line_feed = window.find('\n');
        const std::size_t length =
            line_feed != std::string_view::npos ? line_feed + 1 : window.size();
        const std::string_view line = text.substr(0, length);
        text.remove_prefix(length);
        // A last line without a line end is delivered together with end of file, unless it
        // exactly fills the limit.
        lines.push_back({line, text.empty() && line.back() != '\n' && length < limit});
    }
    return lines;
}

void check_reader(byte_source& source, std::size_t limit, vector_path path,
                  const std::vector<expected_line>& expected) {
    line_reader reader(source, limit, no_pattern, path);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        FUZZ_CHECK(!reader.at_end());
        text_line line;
        FUZZ_CHECK(reader.read_line(line));
        FUZZ_CHECK(!reader.has_error());
        // The plain rules, stated on the line itself.
        FUZZ_CHECK(line.length >= 1 && line.length <= limit);
        const std::string_view got(line.data, line.length);
        const std::size_t line_feed = got.find('\n');
        FUZZ_CHECK(line_feed == std::string_view::npos || line_feed == got.size() - 1);
        FUZZ_CHECK(got.find('\x1A') == std::string_view::npos);
        const bool last = i + 1 == expected.size();
        if (!last && line.length < limit) {
            FUZZ_CHECK(got.back() == '\n');
        }
        // And exactly the line the reference delivers.
        FUZZ_CHECK(got == expected[i].text);
        FUZZ_CHECK(reader.at_end() == expected[i].end_of_file_with_it);
        const std::string_view text = line.text();
        FUZZ_CHECK(text == got.substr(0, got.find('\0')));
    }
    if (!reader.at_end()) {
        text_line line;
        FUZZ_CHECK(!reader.read_line(line));
        FUZZ_CHECK(reader.at_end());
    }
    text_line line;
    FUZZ_CHECK(!reader.read_line(line)); // end of file stays
    FUZZ_CHECK(reader.at_end() && !reader.has_error());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t limit = (data[0] & 1u) ? definition_line_limit : list_line_limit;
    const std::size_t chunk = (data[0] >> 1) + 1u;
    const std::string_view raw(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::string text = translate(raw);
    const std::vector<expected_line> expected = split(text, limit);

    for (const vector_path path : {vector_path::portable, vector_path::sse2, vector_path::avx2}) {
        if (!vector_path_supported(path)) {
            continue;
        }
        memory_source whole(raw.data(), raw.size());
        check_reader(whole, limit, path, expected);
        chunked_source pieces(raw, chunk);
        check_reader(pieces, limit, path, expected);
    }
    return 0;
}
