// Arbitrary font lists through the list loop and the package writer, into an in-memory package.
// The lists may name a few fixed definition files in a private working directory: a.txt and
// d/a.txt (two valid fonts, the second reached through "FONTS: d"), c.txt (another valid font)
// and b.txt (a faulty one). Checks on the finished package: the header's payload length is the
// size after the header, every slot is 0 or an even offset from 512 up inside the payload, the
// payload after the slot table is exactly the blocks placed (each one of the fixed fonts' blocks,
// padded to an even length), every used slot names one of them, and one processing message was
// logged per placed font plus one for a font that failed.
#include "fuzz/fuzz_check.h"
#include "glyphpak/io/memory_package_stream.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/list/font_list.h"
#include "glyphpak/list/list_format.h"
#include "glyphpak/package/layout.h"
#include "glyphpak/package/package_writer.h"
#include "glyphpak/text/line_reader.h"
#include "tests/support/worked_examples.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace glyphpak;

// The worked examples: two characters (an 18-byte block), and codes 48 to 50 with CR LF line
// ends (a 23-byte block, odd, so padded).
using glyphpak::testing::odd_digits_block;
using glyphpak::testing::two_letters_block;

// Four header lines only.
constexpr char font_faulty[] =
    "; First char: 65\n; Last char: 66\n; Type: monospaced\n; Height: 3\n"
    "65\n#\n#\n#\n66\n#\n#\n#\n";

fuzz::message_log messages;

bool block_at(const std::vector<unsigned char>& bytes, std::size_t at,
              const std::vector<unsigned char>& block) {
    return at + block.size() <= bytes.size() &&
           std::equal(block.begin(), block.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Names reach the file system: keep them inside the working directory (or one level below the
// root, for an empty directory value), away from devices and other processes' files that could
// block or change a run. A backslash turns into "/", so it may stand only in comment lines short
// enough to be read whole.
bool stays_in_working_directory(std::string_view list) {
    if (list.find('/') != std::string_view::npos || list.find("..") != std::string_view::npos) {
        return false;
    }
    while (!list.empty()) {
        const std::size_t end = std::min(list.find('\n'), list.size());
        const std::string_view line = list.substr(0, end);
        const bool short_comment = line.starts_with(comment_mark) && end + 1 < list_line_limit;
        if (!short_comment && line.find('\\') != std::string_view::npos) {
            return false;
        }
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string dir = fuzz::make_scratch_dir();
    FUZZ_CHECK(chdir(dir.c_str()) == 0);
    FUZZ_CHECK(mkdir("d", 0700) == 0);
    const std::string font_ab = testing::fixture_text(testing::two_letters_file);
    const std::string font_digits = testing::fixture_text(testing::odd_digits_crlf_file);
    FUZZ_CHECK(!font_ab.empty() && !font_digits.empty());
    fuzz::write_file("a.txt", font_ab);
    fuzz::write_file("c.txt", font_digits);
    fuzz::write_file("d/a.txt", font_digits);
    fuzz::write_file("b.txt", font_faulty);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view list(reinterpret_cast<const char*>(data), size);
    if (!stays_in_working_directory(list)) {
        return 0;
    }
    messages.texts.clear();
    memory_package_stream stream;
    package_writer writer;
    FUZZ_CHECK(begin_package(writer, stream, "fuzz.pak", messages));
    FUZZ_CHECK(stream.bytes.size() == package_header_size + slot_table_size);

    memory_source source(list.data(), list.size());
    line_reader reader(source, list_line_limit);
    // place_font fails only past 4 GiB and a memory stream never fails: only a font can fail.
    const package_file no_package_file; // the stream is in memory: no definition can be it
    const list_outcome outcome =
        process_font_list(reader, "fuzz.lst", writer, no_package_file, messages);
    FUZZ_CHECK(outcome == list_outcome::completed || outcome == list_outcome::font_failed);
    const bool font_failed = outcome == list_outcome::font_failed;
    FUZZ_CHECK(finish_package(writer));

    const std::vector<unsigned char>& bytes = stream.bytes;
    FUZZ_CHECK(bytes.size() >= package_header_size + slot_table_size);
    FUZZ_CHECK(bytes[0] == package_magic_0 && bytes[1] == package_magic_1);
    const std::uint32_t payload = get_u32(bytes.data() + payload_length_position);
    FUZZ_CHECK(payload == bytes.size() - package_header_size);
    FUZZ_CHECK(payload == writer.payload_length);

    // The payload after the slot table: the placed blocks back to back, each padded to even.
    std::set<std::uint32_t> block_starts;
    std::uint32_t at = slot_table_size;
    while (at < payload) {
        const std::size_t file_at = package_header_size + at;
        std::size_t length = 0;
        if (block_at(bytes, file_at, two_letters_block)) {
            length = two_letters_block.size();
        } else if (block_at(bytes, file_at, odd_digits_block)) {
            length = odd_digits_block.size();
        }
        FUZZ_CHECK(length != 0);
        if (length % 2 == 1) {
            FUZZ_CHECK(file_at + length < bytes.size() && bytes[file_at + length] == 0);
            ++length;
        }
        block_starts.insert(at);
        at += static_cast<std::uint32_t>(length);
    }
    FUZZ_CHECK(at == payload);
    FUZZ_CHECK(block_starts.size() == writer.fonts_placed);

    for (std::size_t slot = 0; slot < slot_count; ++slot) {
        const std::uint32_t offset = get_u32(bytes.data() + package_header_size + slot * slot_size);
        FUZZ_CHECK(offset == writer.slots[slot]);
        if (offset != 0) {
            FUZZ_CHECK(offset % 2 == 0 && offset >= slot_table_size && offset < payload);
            FUZZ_CHECK(block_starts.count(offset) == 1);
        }
    }

    const std::size_t processed = static_cast<std::size_t>(
        std::count_if(messages.texts.begin(), messages.texts.end(), [](const std::string& text) {
            return text.starts_with("Processing font file: \"");
        }));
    FUZZ_CHECK(processed == writer.fonts_placed + (font_failed ? 1u : 0u));
    if (font_failed) {
        const std::string& fault = messages.texts.back();
        FUZZ_CHECK(fault.starts_with("Invalid font file format (") ||
                   fault.starts_with("Error \""));
    }
    return 0;
}
