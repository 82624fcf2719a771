// The console font reader on arbitrary bytes: it either refuses them, naming a byte of the
// input, or yields a font whose cells are all there and whose table keeps only the code points
// asked for (here the Latin-1 ones and a few past them), each naming a glyph of the font.
#include "fuzz/fuzz_check.h"
#include "glyphpak/import/psf_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glyphpak;
    const std::span<const std::uint8_t> bytes(data, size);
    static const std::vector<std::uint32_t> wanted = [] {
        std::vector<std::uint32_t> code_points;
        for (std::uint32_t c = 0; c < 256; ++c) {
            code_points.push_back(c);
        }
        for (const std::uint32_t c : {0x0411u, 0x20ACu, 0xFFFDu, 0x10FFFFu}) {
            code_points.push_back(c);
        }
        return code_points;
    }();
    psf_font font;
    failure error;
    const code_point_filter filter = [](std::uint32_t point) {
        return std::binary_search(wanted.begin(), wanted.end(), point);
    };
    if (!read_psf(bytes, filter, font, error)) {
        FUZZ_CHECK(error.text.rfind("byte ", 0) == 0);
        FUZZ_CHECK(error.offset && *error.offset == std::stoull(error.text.substr(5)));
        FUZZ_CHECK(*error.offset <= size);
        return 0;
    }
    FUZZ_CHECK(looks_like_psf(bytes));
    FUZZ_CHECK(font.version == 1 || font.version == 2);
    FUZZ_CHECK(font.width > 0 && font.height > 0 && font.glyph_count > 0);
    FUZZ_CHECK(font.row_bytes == (font.width + 7) / 8);
    FUZZ_CHECK(font.cells.size() == font.glyph_count * font.row_bytes * font.height);
    FUZZ_CHECK(font.cells.data() >= data && font.cells.data() + font.cells.size() <= data + size);
    FUZZ_CHECK(font.has_table || font.glyph_of.empty());
    for (const auto& [code_point, glyph] : font.glyph_of) {
        FUZZ_CHECK(std::binary_search(wanted.begin(), wanted.end(), code_point));
        FUZZ_CHECK(glyph < font.glyph_count);
    }
    // The last pixel of the last glyph lies inside the cells.
    FUZZ_CHECK(!font.pixel(font.glyph_count - 1, font.width - 1, font.height - 1) ||
               !font.cells.empty());
    return 0;
}
