// Arbitrary definition files through compile_font into a font block. Checks:
//  - the result is 0 or 9 to 65,536; on 0 no block is left and the last message is the one fault
//    (every message before it a skip warning); on success only skip warnings were reported and
//    the block has the size returned;
//  - the block decodes consistently: header values in range, one record per non-zero offset
//    entry, records back to back in code order from the end of the offset table to the end of
//    the block, widths within the maximum, bits beyond the width zero, the last code drawn;
//  - the same file written with CR LF line ends and followed by 0x1A and more bytes compiles to
//    the same block with the same messages;
//  - the same text compiled with each supported way of classifying it gives the same size, bytes
//    and messages (the first fault and its line among them).
#include "fuzz/fuzz_check.h"
#include "glyphpak/compiler/compile_font.h"
#include "glyphpak/definition/format.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/package/font_block.h"
#include "glyphpak/package/layout.h"
#include "glyphpak/text/text_classes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace glyphpak;

std::string definition_path;
fuzz::message_log messages;
// One block for every input, as the list loop uses it: each compile must lay out its own.
std::unique_ptr<font_block> held_block;

constexpr std::string_view skip_warning = "Skipping font characters - File: \"";
constexpr std::string_view definition_fault = "Invalid font file format (";
constexpr std::string_view system_failure = "Error \"";

void check_block(const std::vector<unsigned char>& block) {
    const std::size_t size = block.size();
    FUZZ_CHECK(size >= 9 && size <= block_capacity);
    const std::size_t height = block[height_position];
    const std::uint32_t first = block[first_code_position];
    const std::uint32_t last = block[last_code_position];
    const std::size_t max_width = block[width_byte_position] & max_width_mask;
    FUZZ_CHECK(height >= 1 && height <= max_glyph_height);
    FUZZ_CHECK(first <= last);
    FUZZ_CHECK(max_width >= 1 && max_width <= max_glyph_width);

    const std::size_t records_start = glyph_records_start(first, last);
    FUZZ_CHECK(records_start < size);
    std::size_t next_record = records_start;
    for (std::uint32_t code = first; code <= last; ++code) {
        const std::size_t offset = get_u16(block.data() + offset_entry_position(first, code));
        if (offset == 0) {
            FUZZ_CHECK(code != last); // the last code must be drawn
            continue;
        }
        FUZZ_CHECK(offset == next_record);
        FUZZ_CHECK(offset + glyph_header_size <= size);
        const std::size_t width = block[offset];
        const std::size_t row_bytes = block[offset + 1];
        FUZZ_CHECK(width >= 1 && width <= max_width);
        FUZZ_CHECK(row_bytes == bytes_per_row(width));
        const std::size_t rows_start = offset + glyph_header_size;
        FUZZ_CHECK(rows_start + height * row_bytes <= size);
        const unsigned used_bits = static_cast<unsigned>((width - 1) % 8 + 1);
        const unsigned unused_mask = 0xFFu & ~((1u << used_bits) - 1u);
        for (std::size_t row = 0; row < height; ++row) {
            FUZZ_CHECK((block[rows_start + row * row_bytes + row_bytes - 1] & unused_mask) == 0);
        }
        next_record = rows_start + height * row_bytes;
    }
    FUZZ_CHECK(next_record == size);
}

struct outcome {
    std::uint32_t size;
    std::vector<unsigned char> bytes;
    std::vector<std::string> messages;
};

outcome compile(std::string_view definition) {
    fuzz::write_file(definition_path, definition);
    messages.texts.clear();
    const std::uint32_t size = compile_font(definition_path, *held_block, messages);
    FUZZ_CHECK(held_block->size == size);
    return {size,
            std::vector<unsigned char>(held_block->bytes, held_block->bytes + held_block->size),
            messages.texts};
}

void check_every_path(std::string_view definition, const outcome& expected) {
    for (const vector_path path : {vector_path::portable, vector_path::sse2, vector_path::avx2}) {
        if (!vector_path_supported(path)) {
            continue;
        }
        memory_source source(definition.data(), definition.size());
        messages.texts.clear();
        const std::uint32_t size =
            compile_font_source(definition_path, source, *held_block, messages, nullptr, path);
        FUZZ_CHECK(size == expected.size);
        FUZZ_CHECK(held_block->size == size);
        FUZZ_CHECK(std::equal(expected.bytes.begin(), expected.bytes.end(), held_block->bytes,
                              held_block->bytes + held_block->size));
        FUZZ_CHECK(messages.texts == expected.messages);
    }
}

// A failure is reported once, by the last message; skip warnings are the only others.
void check_messages(const outcome& result) {
    std::size_t warnings = result.messages.size();
    if (result.size == 0) {
        FUZZ_CHECK(!result.messages.empty());
        const std::string& fault = result.messages.back();
        FUZZ_CHECK(fault.starts_with(definition_fault) || fault.starts_with(system_failure));
        --warnings;
    }
    for (std::size_t i = 0; i < warnings; ++i) {
        FUZZ_CHECK(result.messages[i].starts_with(skip_warning));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    definition_path = fuzz::make_scratch_dir() + "/font.txt";
    held_block = std::make_unique<font_block>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view definition(reinterpret_cast<const char*>(data), size);
    const outcome result = compile(definition);
    check_messages(result);
    if (result.size == 0) {
        FUZZ_CHECK(result.bytes.empty());
    } else {
        FUZZ_CHECK(result.bytes.size() == result.size);
        check_block(result.bytes);
    }
    check_every_path(definition, result);

    if (definition.find('\r') != std::string_view::npos) {
        return 0;
    }
    std::string variant;
    for (const char c : definition) {
        if (c == '\n') {
            variant.push_back('\r');
        }
        variant.push_back(c);
    }
    if (definition.find('\x1A') == std::string_view::npos) {
        variant
            .append("\x1A"
                    "65\n#\n")
            .append(definition);
    }
    const outcome same = compile(variant);
    FUZZ_CHECK(same.size == result.size);
    FUZZ_CHECK(same.bytes == result.bytes);
    FUZZ_CHECK(same.messages == result.messages);
    return 0;
}
