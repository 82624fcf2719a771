// Helpers for compiler tests: definition text built from lines, expected bytes from hex, and one
// compile of a definition written to a scratch file with its messages captured.
#pragma once

#include "glyphpak/compiler/compile_font.h"
#include "glyphpak/io/memory_package_stream.h"
#include "support/test_support.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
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

struct compile_outcome {
    std::string path;
    std::uint32_t size = 0;
    std::vector<std::string> messages;
    byte_vector package;
};

inline compile_outcome compile_text(std::string_view definition) {
    scratch_dir dir;
    compile_outcome out;
    out.path = dir.write("font.txt", definition);
    memory_package_stream package;
    captured_messages messages;
    out.size = compile_font(out.path, package, "pkg");
    out.messages = messages.all();
    out.package = package.bytes;
    return out;
}

// A block of nullptr means the call must fail and write nothing.
inline void expect_compile(std::string_view definition,
                           std::initializer_list<std::string_view> messages, const char* block) {
    const compile_outcome out = compile_text(definition);
    std::vector<std::string> expected_messages;
    for (const std::string_view message : messages) {
        expected_messages.push_back(with_path(message, out.path));
    }
    EXPECT_EQ(out.messages, expected_messages);
    if (block == nullptr) {
        EXPECT_EQ(out.size, 0u);
        EXPECT_TRUE(out.package.empty()) << out.package.size() << " bytes written";
    } else {
        const byte_vector expected = hex(block);
        EXPECT_EQ(out.size, expected.size());
        EXPECT_EQ(out.package, expected);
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
