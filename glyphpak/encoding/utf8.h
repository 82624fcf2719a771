// UTF-8, strictly: what a --symbols text and a console font's Unicode table are read with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace glyphpak {

// Reads the character at `at` and moves `at` past it. Returns false, `at` unchanged, on a
// malformed sequence: a bad lead or continuation byte, one cut by the end, an overlong form,
// a surrogate or a value past U+10FFFF.
bool next_utf8(std::string_view text, std::size_t& at, std::uint32_t& value);

} // namespace glyphpak
