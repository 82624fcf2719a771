/*
 * Turns text into bit masks, 64 bytes to a class_word, and reports whether the text holds a byte
 * needing special treatment. The line reader settles on a path when it is constructed, by default
 * the one chosen from the environment and the CPU, and hands it to the classifier for each buffer.
 * The dispatcher then runs one of three loops that must yield identical words and the same result,
 * so a change to the matching rules belongs in all of them. Apart from the path choice, which is
 * made once and kept, no state is shared between calls.
 */
#include "glyphpak/text/text_classes.h"

#include <cstdlib>

#if defined(__x86_64__) || defined(_M_X64)
// Defined as 0 or 1 rather than left undefined, because vector_path_supported also uses the value
// in an ordinary expression.
#define GLYPHPAK_HAVE_SSE2 1
#include <immintrin.h>
#else
#define GLYPHPAK_HAVE_SSE2 0
#endif
#if GLYPHPAK_HAVE_SSE2 && !defined(_WIN32) && defined(__GNUC__)
#define GLYPHPAK_HAVE_AVX2 1
// Enables AVX2 instructions for the marked functions only, so the rest of the program still runs
// on an x86-64 CPU without them. Helpers that take or return 256-bit vectors need the mark too.
#define GLYPHPAK_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define GLYPHPAK_HAVE_AVX2 0
#endif

namespace glyphpak {

namespace {

// All ones when the text has pattern characters, to keep its pixel and ink bits; else none.
std::uint64_t pattern_mask(const pattern_characters& pattern) {
    // Without a pattern both characters are 0, so the vector compares would mark every NUL byte as
    // pixel and ink; ANDing with 0 removes those bits.
    return pattern.given ? ~std::uint64_t{0} : 0;
}

// The reference: one byte at a time.
bool classify_portable(const pattern_characters& pattern, const char* text, std::size_t count,
                       class_word* words) {
    bool special = false;
    for (std::size_t w = 0; w < count; ++w, text += class_word_bytes) {
        // Starts from zero bits and replaces the whole stored word, so nothing from an earlier use
        // of the array survives.
        class_word word;
        for (std::size_t i = 0; i < class_word_bytes; ++i) {
            const char c = text[i];
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (c == line_feed) {
                word.line_feed |= bit;
            }
            // Ink counts as a pixel too, so the ink bits are always a subset of the pixel bits.
            if (pattern.given && (c == pattern.ink || c == pattern.background)) {
                word.pixel |= bit;
            }
            if (pattern.given && c == pattern.ink) {
                word.ink |= bit;
            }
            // Accumulates over the whole block: the result says that such a byte exists, not where
            // it is.
            special = special || c == carriage_return || c == end_of_data || c == '\0';
        }
        words[w] = word;
    }
    return special;
}

#if GLYPHPAK_HAVE_SSE2
std::uint64_t bits_of_16(__m128i matches) {
    // Bit i comes from byte i of the vector. The result is widened to 64 bits so that the caller
    // can shift it by up to 48.
    return static_cast<std::uint16_t>(_mm_movemask_epi8(matches));
}

bool classify_sse2(const pattern_characters& pattern, const char* text, std::size_t count,
                   class_word* words) {
    const std::uint64_t keep = pattern_mask(pattern);
    const __m128i line_feeds = _mm_set1_epi8(line_feed);
    const __m128i backgrounds = _mm_set1_epi8(pattern.background);
    const __m128i inks = _mm_set1_epi8(pattern.ink);
    const __m128i carriage_returns = _mm_set1_epi8(carriage_return);
    const __m128i ends = _mm_set1_epi8(end_of_data);
    const __m128i nuls = _mm_setzero_si128();
    __m128i special = _mm_setzero_si128();
    for (std::size_t w = 0; w < count; ++w, text += class_word_bytes) {
        class_word word;
        for (unsigned q = 0; q < 4; ++q) {
            // The load is unaligned, so `text` needs no particular alignment, but all 64 bytes of
            // each word must be readable.
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * q));
            const __m128i ink = _mm_cmpeq_epi8(x, inks);
            const __m128i pixel = _mm_or_si128(ink, _mm_cmpeq_epi8(x, backgrounds));
            special = _mm_or_si128(special, _mm_or_si128(_mm_cmpeq_epi8(x, carriage_returns),
                                                         _mm_or_si128(_mm_cmpeq_epi8(x, ends),
                                                                      _mm_cmpeq_epi8(x, nuls))));
            // Puts each quarter's 16 bits in place: byte 100 of the text is in word 1, quarter 2,
            // offset 4, and so becomes bit 32 + 4 = 36.
            word.line_feed |= bits_of_16(_mm_cmpeq_epi8(x, line_feeds)) << (16 * q);
            word.pixel |= bits_of_16(pixel) << (16 * q);
            word.ink |= bits_of_16(ink) << (16 * q);
        }
        word.pixel &= keep;
        word.ink &= keep;
        words[w] = word;
    }
    return _mm_movemask_epi8(special) != 0;
}
#endif

#if GLYPHPAK_HAVE_AVX2
GLYPHPAK_TARGET_AVX2 std::uint64_t bits_of_32(__m256i matches) {
    // The mask arrives as a signed int. Going through uint32_t prevents sign extension: a match in
    // byte 31 would otherwise also set bits 32 to 63, which belong to the other half.
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(matches));
}

GLYPHPAK_TARGET_AVX2 bool classify_avx2(const pattern_characters& pattern, const char* text,
                                        std::size_t count, class_word* words) {
    const std::uint64_t keep = pattern_mask(pattern);
    const __m256i line_feeds = _mm256_set1_epi8(line_feed);
    const __m256i backgrounds = _mm256_set1_epi8(pattern.background);
    const __m256i inks = _mm256_set1_epi8(pattern.ink);
    const __m256i carriage_returns = _mm256_set1_epi8(carriage_return);
    const __m256i ends = _mm256_set1_epi8(end_of_data);
    const __m256i nuls = _mm256_setzero_si256();
    __m256i special = _mm256_setzero_si256();
    for (std::size_t w = 0; w < count; ++w, text += class_word_bytes) {
        class_word word;
        for (unsigned h = 0; h < 2; ++h) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + 32 * h));
            const __m256i ink = _mm256_cmpeq_epi8(x, inks);
            const __m256i pixel = _mm256_or_si256(ink, _mm256_cmpeq_epi8(x, backgrounds));
            special = _mm256_or_si256(special,
                                      _mm256_or_si256(_mm256_cmpeq_epi8(x, carriage_returns),
                                                      _mm256_or_si256(_mm256_cmpeq_epi8(x, ends),
                                                                      _mm256_cmpeq_epi8(x, nuls))));
            // Two halves instead of four quarters, with the same numbering: byte 100 is in word 1,
            // half 1, offset 4, again bit 36.
            word.line_feed |= bits_of_32(_mm256_cmpeq_epi8(x, line_feeds)) << (32 * h);
            word.pixel |= bits_of_32(pixel) << (32 * h);
            word.ink |= bits_of_32(ink) << (32 * h);
        }
        word.pixel &= keep;
        word.ink &= keep;
        words[w] = word;
    }
    // testz gives 1 when the vector is all zero, hence the negation.
    return !_mm256_testz_si256(special, special);
}
#endif

vector_path widest_supported_path() {
    if (vector_path_supported(vector_path::avx2)) {
        return vector_path::avx2;
    }
    return vector_path_supported(vector_path::sse2) ? vector_path::sse2 : vector_path::portable;
}

} // namespace

bool classify_text(vector_path path, const pattern_characters& pattern, const char* text,
                   std::size_t count, class_word* words) {
    // A path whose case is not compiled in falls to the portable loop. The CPU is not checked
    // here, so a caller must pass avx2 only after vector_path_supported has accepted it, as the
    // line_reader constructor does.
    switch (path) {
#if GLYPHPAK_HAVE_AVX2
    case vector_path::avx2:
        return classify_avx2(pattern, text, count, words);
#endif
#if GLYPHPAK_HAVE_SSE2
    case vector_path::sse2:
        return classify_sse2(pattern, text, count, words);
#endif
    default:
        return classify_portable(pattern, text, count, words);
    }
}

bool vector_path_supported(vector_path path) {
    switch (path) {
    case vector_path::portable:
        return true;
    case vector_path::sse2:
        return GLYPHPAK_HAVE_SSE2 != 0;
    case vector_path::avx2:
#if GLYPHPAK_HAVE_AVX2
        // Sets up the CPU data that the next call reads, which matters if this runs before the
        // program's constructors have.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
#else
        return false;
#endif
    }
    return false;
}

std::string_view vector_path_name(vector_path path) {
    switch (path) {
    case vector_path::portable:
        return "portable";
    case vector_path::sse2:
        return "sse2";
    case vector_path::avx2:
        return "avx2";
    }
    return "portable";
}

std::optional<vector_path> vector_path_named(std::string_view name) {
    // Compares against vector_path_name, so the two directions cannot disagree. The match is
    // exact: "AVX2" or an empty name gives nullopt. A new path must be added to this list to be
    // found by name.
    for (const vector_path path : {vector_path::portable, vector_path::sse2, vector_path::avx2}) {
        if (name == vector_path_name(path)) {
            return path;
        }
    }
    return std::nullopt;
}

vector_path chosen_vector_path() {
    // The initializer of a local static runs once, even when several threads arrive together, so
    // later changes to the environment have no effect.
    static const vector_path chosen = [] {
        const char* setting = std::getenv("GLYPHPAK_VECTOR_PATH");
        const std::optional<vector_path> named =
            setting != nullptr ? vector_path_named(setting) : std::nullopt;
        // An unset, unknown or unsupported setting silently gives the widest path: "avx2" on a CPU
        // with only SSE2 ends up as sse2.
        return named && vector_path_supported(*named) ? *named : widest_supported_path();
    }();
    return chosen;
}

} // namespace glyphpak
