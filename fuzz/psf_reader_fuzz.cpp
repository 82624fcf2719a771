// The console font reader on arbitrary bytes: it either refuses them, naming a byte of the
// input, or yields a font whose cells and Unicode entries are all there and all well formed.
#include "fuzz/fuzz_check.h"
#include "glyphpak/import/psf_reader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glyphpak;
    const std::span<const std::uint8_t> bytes(data, size);
    psf_font font;
    std::string error;
    if (!read_psf(bytes, font, error)) {
        FUZZ_CHECK(error.rfind("byte ", 0) == 0);
        const std::size_t at = std::stoul(error.substr(5));
        FUZZ_CHECK(at <= size);
        return 0;
    }
    FUZZ_CHECK(looks_like_psf(bytes));
    FUZZ_CHECK(font.version == 1 || font.version == 2);
    FUZZ_CHECK(font.width > 0 && font.height > 0 && font.glyph_count > 0);
    FUZZ_CHECK(font.row_bytes == (font.width + 7) / 8);
    FUZZ_CHECK(font.cells.size() == font.glyph_count * font.row_bytes * font.height);
    FUZZ_CHECK(font.cells.size() <= size);
    FUZZ_CHECK(font.code_points.size() == font.glyph_count);
    for (const auto& entry : font.code_points) {
        FUZZ_CHECK(font.has_table || entry.empty());
        for (const std::uint32_t code_point : entry) {
            FUZZ_CHECK(code_point <= 0x10FFFF);
            FUZZ_CHECK(font.version == 1 || code_point < 0xD800 || code_point > 0xDFFF);
        }
    }
    // The last pixel of the last glyph lies inside the cells.
    FUZZ_CHECK(!font.pixel(font.glyph_count - 1, font.width - 1, font.height - 1) ||
               !font.cells.empty());
    return 0;
}
