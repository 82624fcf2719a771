// The package reader on any bytes: it never reads outside them, every font it calls valid can be
// walked glyph by glyph and pixel by pixel through its view, and a valid block checks again on
// its own with exactly its own bytes.
//
// Input: the package file, as it stands.
#include "fuzz/fuzz_check.h"
#include "glyphpak/package/package_reader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace glyphpak;

// Touches every pixel of every glyph, so that the sanitizers see any read past the block.
std::uint32_t walk_glyphs(const font_view& view) {
    std::uint32_t ink = 0;
    for (std::uint32_t code = view.first(); code <= view.last(); ++code) {
        const auto glyph = view.glyph(code);
        if (!glyph) {
            continue;
        }
        FUZZ_CHECK(glyph->width >= 1 && glyph->width <= view.max_width());
        FUZZ_CHECK(glyph->bytes_per_row == ((glyph->width - 1) >> 3) + 1);
        for (std::uint32_t y = 0; y < view.height(); ++y) {
            for (std::uint32_t x = 0; x < glyph->width; ++x) {
                ink += glyph->pixel(x, y) ? 1u : 0u;
            }
        }
    }
    return ink;
}

void check_font(const package_font& font, std::span<const std::uint8_t> file) {
    if (!font.valid) {
        FUZZ_CHECK(font.block.empty() && font.size == 0);
        return;
    }
    FUZZ_CHECK(font.block.data() == file.data() + font.position);
    FUZZ_CHECK(font.position + font.size <= file.size());
    FUZZ_CHECK(font.size <= block_capacity);
    const font_view view = font.view();
    FUZZ_CHECK(view.height() >= 1 && view.height() <= max_glyph_height);
    FUZZ_CHECK(view.first() <= view.last());
    FUZZ_CHECK(view.max_width() >= 1);
    walk_glyphs(view);
    // An exact-size copy: a second check that needed one byte more would read past it.
    const std::vector<std::uint8_t> alone(font.block.begin(), font.block.end());
    std::vector<violation> again;
    FUZZ_CHECK(check_block(alone, 0, font.index, again) == font.size);
    FUZZ_CHECK(again.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that a read past the input is caught.
    const std::vector<std::uint8_t> file(data, data + size);
    const package_contents package = read_package(file);
    std::size_t last_offset = 0;
    for (const violation& v : package.violations) {
        FUZZ_CHECK(!v.text.empty());
        FUZZ_CHECK(v.offset >= last_offset);
        FUZZ_CHECK(v.offset <= size);
        FUZZ_CHECK(v.warning == (v.code == violation_code::blocks_overlap ||
                                 v.code == violation_code::bytes_unreached));
        last_offset = v.offset;
    }
    for (const package_font& font : package.fonts) {
        check_font(font, file);
        if (package.valid()) {
            FUZZ_CHECK(font.valid);
        }
    }
    return 0;
}
