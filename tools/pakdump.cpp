// pakdump PACKAGE [INDEX]: lists the fonts of a font package; with INDEX, draws that font's
// glyphs back as rows of "." and "#". A reader written apart from the writer, to look at what
// glyphpak produced.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// Little-endian: the bytes 34 12 (hex) give 0x1234. No bounds are tested here, so the caller must
// have checked that both bytes exist.
unsigned u16(const bytes& b, std::size_t at) {
    return b[at] | unsigned{b[at + 1]} << 8u;
}

// Each byte is widened before its shift: an unsigned char would promote to int, and a top byte of
// 0x80 or more shifted by 24 would not fit in it.
std::uint32_t u32(const bytes& b, std::size_t at) {
    return b[at] | std::uint32_t{b[at + 1]} << 8u | std::uint32_t{b[at + 2]} << 16u |
           std::uint32_t{b[at + 3]} << 24u;
}

// Subtracts instead of adding, so a huge `at` or `size` cannot wrap round. In a file of 10 bytes,
// 2 bytes at 8 pass and 3 do not; an `at` of 11 fails before the subtraction.
bool in_range(const bytes& b, std::size_t at, std::size_t size) {
    return at <= b.size() && size <= b.size() - at;
}

void draw_glyph(const bytes& pkg, std::size_t glyph, unsigned height) {
    const unsigned width = pkg[glyph];
    const unsigned per_row = pkg[glyph + 1];
    for (unsigned row = 0; row < height; ++row) {
        std::string line;
        for (unsigned k = 0; k < width; ++k) {
            // Rows follow the two glyph header bytes, per_row bytes each, with the leftmost pixel
            // in the lowest bit: pixel 10 is bit 2 of the row's second byte.
            const unsigned char byte = pkg[glyph + 2 + row * per_row + k / 8];
            line += (byte >> (k % 8)) & 1u ? '#' : '.';
        }
        std::printf("  %s\n", line.c_str());
    }
}

bool dump_font(const bytes& pkg, unsigned index, std::size_t block, bool draw) {
    if (!in_range(pkg, block, 4)) {
        std::printf("index %u: block outside the file\n", index);
        return false;
    }
    const unsigned height = pkg[block], first = pkg[block + 1], last = pkg[block + 2];
    const unsigned width = pkg[block + 3] & 0x7Fu;
    const bool proportional = (pkg[block + 3] & 0x80u) != 0;
    // The order of the codes is tested first, since last - first + 1 would wrap for a reversed
    // range. Codes 32 to 126 need 95 table entries, 190 bytes.
    if (last < first || !in_range(pkg, block + 4, 2u * (last - first + 1))) {
        std::printf("index %u: bad font header\n", index);
        return false;
    }
    unsigned drawn = 0;
    for (unsigned code = first; code <= last; ++code) {
        // Glyph offsets count from the start of the block, not of the file; 0 marks a code without
        // a glyph.
        const unsigned offset = u16(pkg, block + 4 + 2 * (code - first));
        if (offset == 0) {
            continue;
        }
        ++drawn;
        const std::size_t glyph = block + offset;
        if (!in_range(pkg, glyph, 2) ||
            !in_range(pkg, glyph + 2, std::size_t{height} * pkg[glyph + 1])) {
            std::printf("index %u: glyph %u outside the file\n", index, code);
            return false;
        }
        if (draw) {
            std::printf("code %u (width %u)\n", code, pkg[glyph]);
            draw_glyph(pkg, glyph, height);
        }
    }
    std::printf(
        "index %3u: offset %6zu, height %3u, codes %3u..%3u, max width %3u, %s, %u glyphs\n", index,
        block - 6, height, first, last, width, proportional ? "proportional" : "monospaced", drawn);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: pakdump PACKAGE [INDEX]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const bytes pkg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in_range(pkg, 0, 518) || pkg[0] != 0x1B || pkg[1] != 0x45) {
        std::fprintf(stderr, "%s: not a font package\n", argv[1]);
        return 1;
    }
    const std::uint32_t payload = u32(pkg, 2);
    std::printf("payload length %u (file %zu bytes)\n", payload, pkg.size());
    const unsigned only = argc == 3 ? static_cast<unsigned>(std::atoi(argv[2])) : 0;
    // The payload length leaves out the 6 header bytes. A mismatch makes the exit status 1, but
    // the fonts are still listed.
    bool ok = payload == pkg.size() - 6;
    for (unsigned index = 1; index <= 128; ++index) {
        const std::uint32_t offset = u32(pkg, 6 + 4 * (index - 1));
        if (offset != 0 && (only == 0 || only == index)) {
            // Slot offsets count from the end of the header: 512 means byte 518, just past the 128
            // slots. dump_font stands before `&& ok` so that it still runs after an earlier font
            // has failed.
            ok = dump_font(pkg, index, 6 + std::size_t{offset}, only == index) && ok;
        }
    }
    return ok ? 0 : 1;
}
