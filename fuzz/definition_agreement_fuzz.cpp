// The same bytes to the editor's document parser and to the compiler: they must accept the same
// files and give the same glyphs, as tests/support/definition_agreement.h states the rule.
// Every accepted document must also write itself back byte for byte.
#include "fuzz/fuzz_check.h"
#include "glyphpak/definition/document.h"
#include "glyphpak/log/collecting_reporter.h"
#include "tests/support/definition_agreement.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string differs = glyphpak::test::agreement(bytes);
    if (!differs.empty()) {
        std::fprintf(stderr, "%s\n", differs.c_str());
    }
    FUZZ_CHECK(differs.empty());

    glyphpak::edit::definition_document document;
    glyphpak::collecting_reporter why;
    if (glyphpak::edit::parse_definition(bytes, document, why)) {
        FUZZ_CHECK(glyphpak::edit::write_definition(document, document.values) == bytes);
    }
    return 0;
}
