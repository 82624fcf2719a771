// Helpers for compiler tests: definition text built from lines, expected bytes from hex, and one
// compile of a definition written to a scratch file with its messages captured.
#pragma once

#include "glyphpak/compiler/compile_font.h"
#include "glyphpak/log/collecting_reporter.h"
#include "glyphpak/package/font_block.h"
#include "support/test_support.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glyphpak::testing {

using byte_vector = std::vector<unsigned char>;

// "03 41 42" -> {0x03, 0x41, 0x42}.
inline byte_vector hex(std::string_view text) {
    byte_vector out;
    std::string digits;
    for (const char c : text) {
        if (c != ' ') {
            digits += c;
        }
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        out.push_back(static_cast<unsigned char>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Each line followed by a line feed.
inline std::string lines(std::initializer_list<std::string_view> texts) {
    std::string out;
    for (const std::string_view text : texts) {
        out.append(text);
        out += '\n';
    }
    return out;
}

inline std::string with_crlf(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// Expected messages name the definition file as "{path}".
inline std::string with_path(std::string_view message, const std::string& path) {
    std::string out(message);
    const std::string_view marker = "{path}";
    if (const std::size_t at = out.find(marker); at != std::string::npos) {
        out.replace(at, marker.size(), path);
    }
    return out;
}

// The number N of a message that names its line as ", line N", or 0.
inline unsigned long line_in_text(std::string_view text) {
    const std::string_view marker = ", line ";
    const std::size_t at = text.find(marker);
    return at == std::string_view::npos ? 0
                                        : std::stoul(std::string(text.substr(at + marker.size())));
}

struct compile_outcome {
    std::string path;
    std::uint32_t size = 0;
    std::vector<std::string> messages;
    std::vector<collected_message> reports;
    byte_vector block; // the block's bytes: empty after a failure
};

inline compile_outcome compile_path(const std::string& path) {
    compile_outcome out;
    out.path = path;
    const auto block = std::make_unique<font_block>();
    collecting_reporter messages;
    out.size = compile_font(out.path, *block, messages);
    out.messages = messages.texts();
    out.reports = messages.messages;
    out.block.assign(block->bytes, block->bytes + block->size);
    return out;
}

inline compile_outcome compile_text(std::string_view definition) {
    scratch_dir dir;
    return compile_path(dir.write("font.txt", definition));
}

// Every message of a compile is about the definition file, as opened; one that quotes its line
// is placed at that line.
inline void expect_places(const compile_outcome& out) {
    for (const collected_message& message : out.reports) {
        SCOPED_TRACE(message.text);
        EXPECT_EQ(message.file, out.path);
        if (const unsigned long line = line_in_text(message.text); line != 0) {
            EXPECT_EQ(message.line, line);
        }
        EXPECT_NE(message.line, 0u);
        const bool skip = message.text.starts_with("Skipping font characters");
        EXPECT_EQ(message.severity, skip ? message_severity::warning : message_severity::error);
    }
}

inline void expect_compile(std::string_view definition,
                           std::initializer_list<std::string_view> messages,
                           const byte_vector& block) {
    const compile_outcome out = compile_text(definition);
    std::vector<std::string> expected_messages;
    for (const std::string_view message : messages) {
        expected_messages.push_back(with_path(message, out.path));
    }
    EXPECT_EQ(out.messages, expected_messages);
    expect_places(out);
    EXPECT_EQ(out.size, block.size());
    EXPECT_EQ(out.block, block);
}

// A block of nullptr means the call must fail and leave no block.
inline void expect_compile(std::string_view definition,
                           std::initializer_list<std::string_view> messages, const char* block) {
    const compile_outcome out = compile_text(definition);
    std::vector<std::string> expected_messages;
    for (const std::string_view message : messages) {
        expected_messages.push_back(with_path(message, out.path));
    }
    EXPECT_EQ(out.messages, expected_messages);
    expect_places(out);
    if (block == nullptr) {
        EXPECT_EQ(out.size, 0u);
        EXPECT_TRUE(out.block.empty()) << out.block.size() << " bytes left";
    } else {
        const byte_vector expected = hex(block);
        EXPECT_EQ(out.size, expected.size());
        EXPECT_EQ(out.block, expected);
    }
}

struct compile_case {
    const char* name;
    std::string definition;
    std::initializer_list<std::string_view> messages;
    const char* block; // nullptr: failure
};

inline void run_cases(const std::vector<compile_case>& cases) {
    for (const compile_case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_compile(c.definition, c.messages, c.block);
    }
}

} // namespace glyphpak::testing
