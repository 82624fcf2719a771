// The four scan formats on arbitrary text against a small reference written from the rules:
// white space is 0x09 to 0x0D and 0x20; a number is optional white space, one optional sign and
// at least one digit, accumulated modulo 2^32, a "-" negating it modulo 2^32; a word is optional
// white space and then every byte up to the next white space, at least one; ":" must be the very
// next byte; a scan succeeds when every field was filled.
#include "fuzz/fuzz_check.h"
#include "glyphpak/text/scan.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace glyphpak;

bool reference_white(unsigned char c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D);
}

std::size_t skip_white(std::string_view text, std::size_t at) {
    while (at < text.size() && reference_white(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    return at;
}

bool reference_number(std::string_view text, std::size_t& at, std::uint32_t& value) {
    std::size_t i = skip_white(text, at);
    bool minus = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        minus = text[i] == '-';
        ++i;
    }
    const std::size_t digits_start = i;
    std::uint64_t sum = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        sum = (sum * 10 + static_cast<std::uint64_t>(text[i] - '0')) % (std::uint64_t{1} << 32);
    }
    if (i == digits_start) {
        return false;
    }
    if (minus) {
        sum = ((std::uint64_t{1} << 32) - sum) % (std::uint64_t{1} << 32);
    }
    value = static_cast<std::uint32_t>(sum);
    at = i;
    return true;
}

bool reference_word(std::string_view text, std::size_t& at, std::string_view& word) {
    const std::size_t start = skip_white(text, at);
    std::size_t end = start;
    while (end < text.size() && !reference_white(static_cast<unsigned char>(text[end]))) {
        ++end;
    }
    if (end == start) {
        return false;
    }
    word = text.substr(start, end - start);
    at = end;
    return true;
}

bool inside(std::string_view whole, std::string_view part) {
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

} // namespace

// The white space test does not depend on the input: checked once, for every byte.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (unsigned c = 0; c < 256; ++c) {
        FUZZ_CHECK(is_white_space(static_cast<char>(c)) ==
                   reference_white(static_cast<unsigned char>(c)));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    { // "%lu "
        std::size_t at = 0;
        std::uint32_t expected = 0;
        const bool expected_ok = reference_number(text, at, expected);
        std::uint32_t got = 0;
        FUZZ_CHECK(scan_number(text, got) == expected_ok);
        FUZZ_CHECK(!expected_ok || got == expected);
    }
    { // ": %lu "
        std::size_t at = 1;
        std::uint32_t expected = 0;
        const bool expected_ok =
            !text.empty() && text[0] == ':' && reference_number(text, at, expected);
        std::uint32_t got = 0;
        FUZZ_CHECK(scan_colon_number(text, got) == expected_ok);
        FUZZ_CHECK(!expected_ok || got == expected);
    }
    { // ": %s "
        std::size_t at = 1;
        std::string_view expected;
        const bool expected_ok =
            !text.empty() && text[0] == ':' && reference_word(text, at, expected);
        std::string_view got;
        FUZZ_CHECK(scan_colon_word(text, got) == expected_ok);
        FUZZ_CHECK(!expected_ok || (got == expected && inside(text, got)));
    }
    { // "%lu %s"
        std::size_t at = 0;
        std::uint32_t expected_number = 0;
        std::string_view expected_word;
        const bool expected_ok =
            reference_number(text, at, expected_number) && reference_word(text, at, expected_word);
        std::uint32_t got_number = 0;
        std::string_view got_word;
        FUZZ_CHECK(scan_number_and_word(text, got_number, got_word) == expected_ok);
        FUZZ_CHECK(!expected_ok || (got_number == expected_number && got_word == expected_word &&
                                    inside(text, got_word)));
    }
    return 0;
}
