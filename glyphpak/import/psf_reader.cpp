/*
 * Parses a PSF console font in steps that each rest on the one before: the header gives the
 * measures and where the cells start, the cells are checked against the bytes left and taken as a
 * view, and the Unicode table, when there is one, is walked from where the cells end. The first
 * fault stops the run and is recorded with its byte offset. Table code points that pass the
 * caller's filter go into the font's map. A failure can leave the font partly filled, so only a
 * result of true makes it usable.
 */
#include "glyphpak/import/psf_reader.h"

#include "glyphpak/encoding/utf8.h"
#include "glyphpak/log/failure.h"

namespace glyphpak {
namespace {

constexpr std::uint8_t psf1_magic[] = {0x36, 0x04};
constexpr std::uint8_t psf2_magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t psf1_header_size = 4;
constexpr std::size_t psf2_header_size = 32;

// Version 1: bit 0 of the mode gives 512 glyphs instead of 256; bits 1 and 2 say that a Unicode
// table follows the glyphs (bit 2 that its entries may hold sequences).
constexpr std::uint8_t psf1_mode_512 = 0x01;
constexpr std::uint8_t psf1_mode_table = 0x02 | 0x04;
constexpr std::uint8_t psf1_mode_known = 0x07;
// Unicode assigns no character to 0xFFFE or 0xFFFF, so neither marker can be mistaken for a code
// point in the table.
constexpr std::uint16_t psf1_sequence = 0xFFFE;
constexpr std::uint16_t psf1_entry_end = 0xFFFF;

// Version 2: flag bit 0 says that a Unicode table follows the glyphs, in UTF-8.
constexpr std::uint32_t psf2_flag_table = 0x01;
// These two bytes never occur in UTF-8, so the table reader can test for them before it decodes a
// character.
constexpr std::uint8_t psf2_sequence = 0xFE;
constexpr std::uint8_t psf2_entry_end = 0xFF;

// A font this program could ever import has far fewer glyphs; the limit keeps sizes in range.
constexpr std::uint32_t max_glyphs = 65536;

// Little-endian: 20 01 00 00 gives 0x120, or 288. The caller must know that four bytes exist from
// `at`. Each byte is widened before its shift, as a plain int would overflow when a high byte
// moves up by 24.
std::uint32_t read_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Sizes are printed as 64-bit numbers: %zu is not in every C library this is built with.
unsigned long long wide(std::size_t value) {
    return value;
}

bool starts_with(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
    if (bytes.size() < magic.size()) {
        return false;
    }
    for (std::size_t i = 0; i < magic.size(); ++i) {
        if (bytes[i] != magic[i]) {
            return false;
        }
    }
    return true;
}

// Made for one run over one font. It holds the filter, the font and the failure by reference, so
// all three must outlive it.
class psf_parser {
  public:
    psf_parser(std::span<const std::uint8_t> bytes, const code_point_filter& wanted, psf_font& font,
               failure& why)
        : bytes_(bytes), wanted_(wanted), font_(font), why_(why) {}

    // Whatever lacks the version 2 magic is read as version 1, so the caller must have checked the
    // magic first.
    bool run() {
        const bool header_read =
            starts_with(bytes_, psf2_magic) ? read_psf2_header() : read_psf1_header();
        if (!header_read || !read_cells()) {
            return false;
        }
        if (!font_.has_table) {
            return true;
        }
        return font_.version == 1 ? read_psf1_table() : read_psf2_table();
    }

  private:
    // `found` names byte `at` in its text too.
    bool fail(std::size_t at, failure found) {
        // The offset is set after the move, which replaces the whole object and would otherwise
        // overwrite it. The result is always false, so a caller can return this call directly.
        why_ = std::move(found);
        why_.offset = at;
        return false;
    }

    bool read_psf1_header() {
        if (bytes_.size() < psf1_header_size) {
            return fail(bytes_.size(), message(msg::psf1_header_cut_off, wide(bytes_.size())));
        }
        const std::uint8_t mode = bytes_[2];
        if ((mode & ~psf1_mode_known) != 0) {
            return fail(2, message(msg::psf1_mode_unknown, wide(2), mode));
        }
        if (bytes_[3] == 0) {
            return fail(3, message(msg::psf1_height_zero, wide(3)));
        }
        // Version 1 stores no width: its cells are 8 pixels wide, one byte to a row, so a cell
        // takes as many bytes as it has rows. With 256 glyphs of 16 rows the cells fill 4096
        // bytes.
        font_.version = 1;
        font_.width = 8;
        font_.height = bytes_[3];
        font_.row_bytes = 1;
        font_.glyph_count = (mode & psf1_mode_512) != 0 ? 512 : 256;
        font_.has_table = (mode & psf1_mode_table) != 0;
        cells_at_ = psf1_header_size;
        return true;
    }

    bool read_psf2_header() {
        if (bytes_.size() < psf2_header_size) {
            return fail(bytes_.size(), message(msg::psf2_header_cut_off, wide(bytes_.size())));
        }
        const std::uint32_t version = read_u32(bytes_, 4);
        const std::uint32_t header_size = read_u32(bytes_, 8);
        const std::uint32_t flags = read_u32(bytes_, 12);
        const std::uint32_t count = read_u32(bytes_, 16);
        const std::uint32_t glyph_size = read_u32(bytes_, 20);
        const std::uint32_t height = read_u32(bytes_, 24);
        const std::uint32_t width = read_u32(bytes_, 28);
        if (version != 0) {
            return fail(4, message(msg::psf2_version, wide(4), version));
        }
        // The header may be longer than the fields read here, and the cells start where it says it
        // ends. The upper bound also keeps the subtraction in read_cells() from wrapping below
        // zero.
        if (header_size < psf2_header_size || header_size > bytes_.size()) {
            return fail(8,
                        message(msg::psf2_header_size, wide(8), header_size, wide(bytes_.size())));
        }
        if (count == 0 || count > max_glyphs) {
            return fail(16, message(msg::psf2_glyph_count, wide(16), count, max_glyphs));
        }
        if (height == 0 || height > 0xFFFF) {
            return fail(24, message(msg::psf2_height, wide(24), height));
        }
        if (width == 0 || width > 0xFFFF) {
            return fail(28, message(msg::psf2_width, wide(28), width));
        }
        // Rows are padded to whole bytes: a width of 8 takes 1 byte, a width of 9 takes 2. A 9 x
        // 16 cell must therefore state a glyph size of 32.
        const std::size_t row_bytes = (width + 7) / 8;
        if (glyph_size != row_bytes * height) {
            return fail(
                20, message(msg::psf2_glyph_size, wide(20), glyph_size, height, wide(row_bytes)));
        }
        font_.version = 2;
        font_.width = width;
        font_.height = height;
        font_.row_bytes = row_bytes;
        font_.glyph_count = count;
        font_.has_table = (flags & psf2_flag_table) != 0;
        cells_at_ = header_size;
        return true;
    }

    bool read_cells() {
        const std::size_t size = font_.glyph_count * font_.row_bytes * font_.height;
        // Compares with what is left after the header instead of adding to the size; cells_at_ is
        // never past the end once a header was accepted.
        if (size > bytes_.size() - cells_at_) {
            return fail(bytes_.size(), message(msg::psf_glyphs_cut_off, wide(bytes_.size()),
                                               wide(cells_at_ + size)));
        }
        font_.cells = bytes_.subspan(cells_at_, size);
        table_at_ = cells_at_ + size;
        return true;
    }

    bool ends_inside(std::uint32_t glyph) {
        return fail(bytes_.size(), message(msg::psf_table_cut_off, wide(bytes_.size()), glyph));
    }

    // One entry per glyph, in glyph order, made of 16-bit little-endian units. For example 41 00
    // 91 03 FF FF lets one glyph draw both U+0041 and U+0391. After the first sequence marker the
    // rest of the entry is passed over up to its end marker.
    bool read_psf1_table() {
        std::size_t at = table_at_;
        for (std::uint32_t glyph = 0; glyph < font_.glyph_count; ++glyph) {
            bool in_sequence = false;
            while (true) {
                if (bytes_.size() - at < 2) {
                    return ends_inside(glyph);
                }
                const auto value = static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
                at += 2;
                if (value == psf1_entry_end) {
                    break;
                }
                if (value == psf1_sequence) {
                    in_sequence = true;
                } else if (!in_sequence) {
                    keep(value, glyph);
                }
            }
        }
        return true;
    }

    // Every glyph needs an entry, if only the end byte. In 41 FE 41 CC 81 FF the glyph keeps
    // U+0041, while the sequence U+0041 U+0301 is skipped. Skipped characters are still decoded,
    // so bad UTF-8 inside a sequence is refused too.
    bool read_psf2_table() {
        std::size_t at = table_at_;
        for (std::uint32_t glyph = 0; glyph < font_.glyph_count; ++glyph) {
            bool in_sequence = false;
            while (true) {
                if (at >= bytes_.size()) {
                    return ends_inside(glyph);
                }
                if (bytes_[at] == psf2_entry_end) {
                    ++at;
                    break;
                }
                if (bytes_[at] == psf2_sequence) {
                    in_sequence = true;
                    ++at;
                    continue;
                }
                std::uint32_t value = 0;
                // The decoder takes `at` by reference, so the start is kept apart for the checks
                // and the message after a failure.
                const std::size_t start = at;
                if (!next_utf8(text(), at, value)) {
                    if (cut_by_the_end(start)) {
                        return ends_inside(glyph);
                    }
                    return fail(start, message(msg::psf_table_bad_utf8, wide(start), glyph));
                }
                if (!in_sequence) {
                    keep(value, glyph);
                }
            }
        }
        return true;
    }

    // The first glyph of a wanted code point wins; later ones are not kept.
    void keep(std::uint32_t code_point, std::uint32_t glyph) {
        if (wanted_(code_point)) {
            // emplace() leaves a present entry alone; with glyphs walked in rising order, the
            // lowest one stays.
            font_.glyph_of.emplace(code_point, glyph);
        }
    }

    // Whether the bytes from `at` are the start of a sequence that the file's end cuts short:
    // a lead byte and only continuation bytes after it.
    bool cut_by_the_end(std::size_t at) const {
        const std::uint8_t lead = bytes_[at];
        // E2 82 at the very end has 2 of its 3 bytes and counts as cut short. C3 28 has both of
        // its bytes, so it is bad UTF-8 instead. Length 1 also covers a stray continuation byte.
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (length == 1 || bytes_.size() - at >= length) {
            return false;
        }
        for (std::size_t k = at + 1; k < bytes_.size(); ++k) {
            if ((bytes_[k] & 0xC0) != 0x80) {
                return false;
            }
        }
        return true;
    }

    // Views the whole file, not just the table, so that offsets in the text are file offsets.
    std::string_view text() const {
        return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
    }

    std::span<const std::uint8_t> bytes_;
    const code_point_filter& wanted_;
    psf_font& font_;
    failure& why_;
    std::size_t cells_at_ = 0;
    std::size_t table_at_ = 0;
};

} // namespace

bool looks_like_psf(std::span<const std::uint8_t> bytes) {
    return starts_with(bytes, psf1_magic) || starts_with(bytes, psf2_magic);
}

bool read_psf(std::span<const std::uint8_t> bytes, const code_point_filter& wanted, psf_font& font,
              failure& why) {
    // Clears a font used before: entries left in its map would win over the new ones.
    font = psf_font{};
    if (!looks_like_psf(bytes)) {
        why = message(msg::psf_no_magic, wide(0));
        why.offset = 0;
        return false;
    }
    return psf_parser(bytes, wanted, font, why).run();
}

} // namespace glyphpak
