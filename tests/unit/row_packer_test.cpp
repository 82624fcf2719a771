// Packing one pattern row: pixel k is bit k mod 8 of byte k div 8, bits past the width clear,
// the size checks at each byte; the fast packer must match the pixel-by-pixel one exactly.
#include "glyphpak/compiler/row_packer.h"
#include "glyphpak/definition/format.h"
#include "glyphpak/text/text_classes.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak {
namespace {

// A block holds bytes 0 to 65535. A row may also start at 65536: nothing can be stored there, but
// the position is still valid for the size checks and as a one-past-the-end pointer.
constexpr std::size_t capacity = 65536;

using packer = std::function<row_fault(const std::vector<char>&, std::uint8_t*, std::size_t&)>;

// The name goes into each SCOPED_TRACE, so a failure tells which path, shift and follower produced
// it.
struct named_packer {
    std::string name;
    packer pack;
};

// A row as the line reader holds it: at byte `shift` of classified words, followed by
// `follower` bytes (a line feed in a file; "#" shows a mask that lets ink in past the width).
struct classified_row {
    // Four words leave room for the widest row at the largest shift: 127 pixels from byte 63 end
    // at byte 189, so follower bytes remain behind them.
    static constexpr std::size_t words = 4;
    char text[words * class_word_bytes];
    class_word classes[words + 1];

    // Fills the whole text with the follower before laying the pixels over it, so every byte
    // outside the row is known. The caller must keep shift + pixels.size() within the text, as
    // std::copy checks nothing. "#.x" at shift 37 takes bytes 37 to 39; bytes 0 to 36 and 40
    // onwards hold the follower.
    classified_row(const std::vector<char>& pixels, std::size_t shift, char follower,
                   vector_path path) {
        std::fill(std::begin(text), std::end(text), follower);
        std::copy(pixels.begin(), pixels.end(), text + shift);
        // Must come last: the classes are worked out from the finished text, and a later change to
        // the text would leave them describing other characters.
        classify_text(path, pattern_row_characters, text, words, classes);
    }
};

// Both views passed on must name the same first pixel: the text pointer is already moved on by the
// shift, while the classes are passed from their first word with the shift beside them. The row is
// a local that owns both arrays, so they last just until pack_row returns.
row_fault pack_classified(const std::vector<char>& pixels, std::size_t shift, char follower,
                          vector_path path, std::uint8_t* block, std::size_t& block_size) {
    const classified_row row(pixels, shift, follower, path);
    return pack_row(row.text + shift, row_classes{row.classes, shift}, pixels.size(), block,
                    block_size);
}

// Asks at run time which paths this processor can execute, since calling an unsupported one could
// stop the test with an illegal instruction. Coverage therefore depends on the machine the tests
// run on.
std::vector<vector_path> supported_paths() {
    std::vector<vector_path> paths;
    for (const vector_path path : {vector_path::portable, vector_path::sse2, vector_path::avx2}) {
        if (vector_path_supported(path)) {
            paths.push_back(path);
        }
    }
    return paths;
}

// The reference, and pack_row at several places within a word, with each classifying path.
std::vector<named_packer> all_packers() {
    // The reference takes the bare pixels, so it needs one entry; pack_row gets eight for each
    // path (four shifts, two followers), which makes 25 when all three paths are supported.
    std::vector<named_packer> packers = {
        {"pack_row_reference",
         [](const std::vector<char>& pixels, std::uint8_t* block, std::size_t& block_size) {
             return pack_row_reference(pixels.data(), pixels.size(), block, block_size);
         }}};
    for (const vector_path path : supported_paths()) {
        // A 127-pixel row at shift 0 or 1 stays within two words, ending at byte 126 or 127. At 37
        // and 63 it spreads over three, and at 63 the first word holds only its first pixel.
        for (const std::size_t shift : {0u, 1u, 37u, 63u}) {
            for (const char follower : {'\n', '#'}) {
                packers.push_back(
                    {"pack_row " + std::string(vector_path_name(path)) + " at " +
                         std::to_string(shift) + (follower == '#' ? " before ink" : ""),
                     [=](const std::vector<char>& pixels, std::uint8_t* block,
                         std::size_t& block_size) {
                         // The path, shift and follower are captured by copy because this function
                         // object is called long after the loops that set them have ended.
                         return pack_classified(pixels, shift, follower, path, block, block_size);
                     }});
            }
        }
    }
    return packers;
}

// Built once and shared by the packing and the fault tests, which run every case through each
// entry.
const std::vector<named_packer> packers = all_packers();

// Turns text such as "FF 01" into the bytes 0xFF and 0x01. Blanks are dropped first, so they only
// help reading, and empty text gives no bytes. Digits must come in pairs: the loop stops before a
// single one left at the end.
std::vector<std::uint8_t> hex(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::string digits;
    for (const char c : text) {
        if (c != ' ') {
            digits += c;
        }
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// The pattern in a buffer of exactly its size, so reading past the width is caught.
std::vector<char> pixels_of(std::string_view pattern) {
    // The reference reads this buffer directly; pack_classified copies it into its wider text
    // first. A vector also has no terminating zero after the pixels, unlike a std::string.
    return std::vector<char>(pattern.begin(), pattern.end());
}

// Copies bytes from to from + count - 1. The range must end within the block, which is not checked
// here. Pointers are used rather than indexing because from may be 65536 with a count of 0, where
// block[from] would be out of range.
std::vector<std::uint8_t> bytes_at(const std::vector<std::uint8_t>& block, std::size_t from,
                                   std::size_t count) {
    return std::vector<std::uint8_t>(block.data() + from, block.data() + from + count);
}

struct packing_case {
    std::string pattern;
    const char* bytes;
};

// Widths on both sides of each byte boundary. "#.#.#.#" sets bits 0, 2, 4 and 6: 1 + 4 + 16 + 64 =
// 0x55. In "........#" the ink is pixel 8, bit 0 of the second byte, hence 00 01. In the last case
// pixel 126 is bit 6 of byte 15, hence 40.
TEST(RowPacker, PacksPixelsLeastSignificantBitFirst) {
    const std::vector<packing_case> cases = {
        {"#", "01"},
        {".", "00"},
        {"#.#.#.#", "55"},
        {"#######", "7F"},
        {".#......", "02"},
        {"#.......", "01"},
        {"########", "FF"},
        {"...#...#", "88"},
        {"########.", "FF 00"},
        {"........#", "00 01"},
        {"#########", "FF 01"},
        {"################", "FF FF"},
        {".......#.......#", "80 80"},
        {"#...............", "01 00"},
        {"#################", "FF FF 01"},
        {"................#", "00 00 01"},
        {"#.#.#.#.#.#.#.#.#", "55 55 01"},
        {std::string(127, '#'), "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 7F"},
        {"#" + std::string(125, '.') + "#", "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 40"},
    };
    for (const named_packer& p : packers) {
        for (const packing_case& c : cases) {
            SCOPED_TRACE(p.name + " \"" + c.pattern + "\"");
            const std::vector<std::uint8_t> expected = hex(c.bytes);
            // The buffer around the row holds 0xAA: the row's bytes are stored whole (bits past
            // the width clear) and nothing beyond them is touched.
            std::vector<std::uint8_t> block(capacity, 0xAA);
            const std::vector<char> pixels = pixels_of(c.pattern);
            // Starting inside the block leaves a byte on either side of the row to check for stray
            // writes.
            std::size_t block_size = 100;
            EXPECT_EQ(p.pack(pixels, block.data(), block_size), row_fault::none);
            EXPECT_EQ(block_size, 100 + expected.size());
            EXPECT_EQ(bytes_at(block, 100, expected.size()), expected);
            EXPECT_EQ(block[99], 0xAA);
            EXPECT_EQ(block[100 + expected.size()], 0xAA);
        }
    }
}

struct fault_case {
    const char* name;
    std::string pattern;
    std::size_t block_size;
    row_fault fault;
    // The block_size expected after the call: the start plus the bytes stored before the fault, so
    // it equals the start when the first byte already fails.
    std::size_t j_after;
    const char* stored; // bytes stored from the starting block_size before the fault
};

// pack_row must give the same fault, the same final size and the same stored bytes as the
// reference, even for rows its fast step cannot take. Which size fault is reported depends on the
// byte: nine pixels from 65536 fail at the full first byte, but from 65535 that byte is stored as
// FF and the single pixel left over gives last_byte_past_end.
TEST(RowPacker, FaultsInPixelOrder) {
    const std::vector<fault_case> cases = {
        {"bad third pixel", "#.x", 100, row_fault::bad_pixel, 100, ""},
        // The full bytes before the bad pixel were already stored.
        {"bad pixel 16 of 17", "################x", 100, row_fault::bad_pixel, 102, "FF FF"},
        {"bad pixel 8 of 9", "#######.x", 100, row_fault::bad_pixel, 101, "7F"},
        {"bad pixel 7 of 8", "#######x", 100, row_fault::bad_pixel, 100, ""},
        {"ink with the high bit set", "#\xA3", 100, row_fault::bad_pixel, 100, ""},
        {"background with the high bit set", ".\xAE", 100, row_fault::bad_pixel, 100, ""},
        {"same low bit as ink", "...../..", 100, row_fault::bad_pixel, 100, ""},
        {"same low bit as background", "$.......", 100, row_fault::bad_pixel, 100, ""},
        {"line feed", "....\n...", 100, row_fault::bad_pixel, 100, ""},
        {"blank", std::string(63, '#') + " ", 100, row_fault::bad_pixel, 107,
         "FF FF FF FF FF FF FF"},
        {"zero byte", std::string("..\0.....", 8), 100, row_fault::bad_pixel, 100, ""},
        // Size checks.
        {"last byte at 65535", "########", 65535, row_fault::none, 65536, "FF"},
        {"only byte at 65536", "#", 65536, row_fault::last_byte_past_end, 65536, ""},
        {"second byte at 65536", "#########", 65535, row_fault::last_byte_past_end, 65536, "FF"},
        {"first full byte at 65536", "#########", 65536, row_fault::full_byte_past_end, 65536, ""},
        {"third byte at 65536", "#################", 65534, row_fault::last_byte_past_end, 65536,
         "FF FF"},
        {"second full byte at 65536", "#################", 65535, row_fault::full_byte_past_end,
         65536, "FF"},
        {"widest row ends at 65535", std::string(127, '#'), 65520, row_fault::none, 65536,
         "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 7F"},
        {"widest row's last byte at 65536", std::string(127, '#'), 65521,
         row_fault::last_byte_past_end, 65536, "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
        {"widest row's 15th byte at 65536", std::string(127, '#'), 65522,
         row_fault::full_byte_past_end, 65536, "FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
        // The byte check at pixel 7 comes before pixel 8 is looked at ...
        {"full byte past the end before a bad pixel", "########x", 65536,
         row_fault::full_byte_past_end, 65536, ""},
        // ... and a bad pixel inside the first byte comes before it.
        {"bad pixel before the full byte past the end", "###x#####", 65536, row_fault::bad_pixel,
         65536, ""},
    };
    for (const named_packer& p : packers) {
        for (const fault_case& c : cases) {
            SCOPED_TRACE(p.name + ": " + c.name);
            std::vector<std::uint8_t> block(capacity, 0xAA);
            const std::vector<char> pixels = pixels_of(c.pattern);
            std::size_t block_size = c.block_size;
            EXPECT_EQ(p.pack(pixels, block.data(), block_size), c.fault);
            EXPECT_EQ(block_size, c.j_after);
            const std::vector<std::uint8_t> stored = hex(c.stored);
            // An assertion that ends the test, since bytes_at would read beyond the block if a
            // case were written with too many stored bytes.
            ASSERT_LE(c.block_size + stored.size(), capacity);
            EXPECT_EQ(bytes_at(block, c.block_size, stored.size()), stored);
        }
    }
}

TEST(RowPacker, FastPathMatchesTheReference) {
    // Generated rows, valid and with bad characters anywhere, at positions all over the block
    // and in its last few bytes. Both packers start from the same buffer contents.
    std::mt19937 random(20240611);
    // Many of these are one bit away from ink (0x23) or background (0x2E): 'c' is 0x63, '"' is
    // 0x22, '/' is 0x2F and 0xAE is background with the high bit set. A comparison that ignored
    // one of those bits would take them for pixels.
    const char bad_characters[] = {'\0', '\n',   '\r',   ' ', 'x',    '$',    '/',    '"',   'n',
                                   'c',  '\x03', '\x0E', ',', '\x7F', '\xA3', '\xAE', '\xFF'};
    std::vector<std::uint8_t> fast_block(capacity);
    std::vector<std::uint8_t> reference_block(capacity);
    int faults = 0;
    int size_faults = 0;
    for (int round = 0; round < 40000; ++round) {
        const std::size_t width = 1 + random() % 127;
        std::vector<char> pixels(width);
        for (char& pixel : pixels) {
            pixel = random() % 2 != 0 ? '#' : '.';
        }
        // About a third of the rows are damaged. Two bad characters may land on the same pixel,
        // which leaves one.
        if (random() % 3 == 0) {
            const int bad = 1 + static_cast<int>(random() % 2);
            for (int i = 0; i < bad; ++i) {
                pixels[random() % width] = bad_characters[random() % sizeof bad_characters];
            }
        }
        // Half of the starts lie anywhere from 0 to 65536, the other half from 65516 to 65536. The
        // widest row needs 16 bytes and so fits only up to 65520, which makes size faults frequent
        // in the second half.
        const std::size_t start =
            random() % 2 != 0 ? random() % (capacity + 1) : capacity - random() % 21;
        // The buffer around the row: the byte before it and every byte it could reach.
        const std::size_t window_begin = start > 0 ? start - 1 : 0;
        // The widest row fills start to start + 15, so the window also takes in one byte beyond
        // it. Near the end it is cut at the capacity: from 65530 it covers 65529 to 65535.
        const std::size_t window_end = std::min(capacity, start + 17);
        for (std::size_t i = window_begin; i < window_end; ++i) {
            // One draw goes to both blocks, so a later difference can only come from the packers,
            // including a write outside the row.
            fast_block[i] = reference_block[i] = static_cast<std::uint8_t>(random());
        }

        std::size_t fast_j = start;
        std::size_t reference_j = start;
        const std::vector<vector_path> paths = supported_paths();
        // The draws in this argument list run in an order the compiler chooses, so the same seed
        // may pair rows with other shifts and paths elsewhere. The comparison holds for any
        // pairing.
        const row_fault fast =
            pack_classified(pixels, random() % class_word_bytes, random() % 2 ? '#' : '\n',
                            paths[random() % paths.size()], fast_block.data(), fast_j);
        const row_fault reference =
            pack_row_reference(pixels.data(), width, reference_block.data(), reference_j);

        const std::string row(pixels.begin(), pixels.end());
        // Stops at the first mismatch and prints the row and its start, enough to turn it into a
        // case for the tables above.
        ASSERT_EQ(fast, reference) << "row \"" << row << "\" at " << start;
        ASSERT_EQ(fast_j, reference_j) << "row \"" << row << "\" at " << start;
        for (std::size_t i = window_begin; i < window_end; ++i) {
            ASSERT_EQ(fast_block[i], reference_block[i])
                << "byte " << i << " of row \"" << row << "\" at " << start;
        }
        faults += reference != row_fault::none;
        size_faults += reference == row_fault::full_byte_past_end ||
                       reference == row_fault::last_byte_past_end;
    }
    // The generator must reach every kind of result, or the comparison proves little.
    EXPECT_GT(faults, 1000);
    EXPECT_GT(size_faults, 1000);
}

// The fast step alone: it packs every row of "." and "#" whose bytes fit and stores nothing for
// any other, leaving that row to the reference.
TEST(RowPacker, FastStepTakesExactlyTheRowsWithoutFaults) {
    struct step_case {
        const char* name;
        std::string pattern;
        std::size_t block_size;
        // The expected return value. When it is false, bytes is empty, so the checks below demand
        // an unchanged block_size.
        bool taken;
        const char* bytes;
    };
    // The last case shows the difference from the reference: nine pixels from 65535 make the
    // reference store FF before it reports the fault, while this step must store nothing at all.
    const std::vector<step_case> cases = {
        {"one pixel", "#", 100, true, "01"},
        {"a word's worth", std::string(63, '.') + "#", 100, true, "00 00 00 00 00 00 00 80"},
        {"one past a word", std::string(64, '.') + "#", 100, true, "00 00 00 00 00 00 00 00 01"},
        {"the widest", "#" + std::string(125, '.') + "#", 100, true,
         "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 40"},
        {"a bad pixel", "#.x", 100, false, ""},
        {"a bad last pixel", std::string(126, '#') + "x", 100, false, ""},
        {"a line feed inside", "#\n#", 100, false, ""},
        {"last byte at 65535", "########", 65535, true, "FF"},
        {"one byte past the end", "#########", 65535, false, ""},
    };
    for (const vector_path path : supported_paths()) {
        for (const std::size_t shift : {0u, 5u, 63u}) {
            for (const step_case& c : cases) {
                SCOPED_TRACE(std::string(vector_path_name(path)) + " at " + std::to_string(shift) +
                             ": " + c.name);
                const std::vector<char> pixels = pixels_of(c.pattern);
                // Ink follows every row here, so a mask that is too wide shows up in the last
                // byte: "#" must give 01, not FF.
                const classified_row row(pixels, shift, '#', path);
                std::vector<std::uint8_t> block(capacity, 0xAA);
                std::size_t block_size = c.block_size;
                // The step gets only the classes, not the text, so it has to recognise a bad
                // character from them alone.
                EXPECT_EQ(pack_whole_row(row_classes{row.classes, shift}, pixels.size(),
                                         block.data(), block_size),
                          c.taken);
                const std::vector<std::uint8_t> expected = hex(c.bytes);
                EXPECT_EQ(block_size, c.block_size + expected.size());
                EXPECT_EQ(bytes_at(block, c.block_size, expected.size()), expected);
                // A row that ends at 65535 has no next byte to look at. For a refused row this
                // looks at the starting byte itself, which must still hold the fill.
                if (c.block_size + expected.size() < capacity) {
                    EXPECT_EQ(block[c.block_size + expected.size()], 0xAA);
                }
            }
        }
    }
}

} // namespace
} // namespace glyphpak
