#include "glyphpak/import/font_import.h"

#include "glyphpak/definition/format.h"
#include "glyphpak/import/cell_layout.h"
#include "glyphpak/import/font_file.h"
#include "glyphpak/import/freetype_error.h"
#include "glyphpak/import/psf_reader.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/package/layout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace glyphpak {
namespace {

struct freetype_library {
    // Stays null until open() runs, so importing a console font has nothing to release.
    FT_Library handle = nullptr;
    ~freetype_library() {
        if (handle != nullptr) {
            FT_Done_FreeType(handle);
        }
    }
};

struct freetype_face {
    FT_Face handle = nullptr;
    ~freetype_face() {
        if (handle != nullptr) {
            FT_Done_Face(handle);
        }
    }
};

// A bitmap FT_Bitmap_Convert fills, released with the library that allocated it.
struct converted_bitmap {
    FT_Library library;
    FT_Bitmap bitmap;
    explicit converted_bitmap(FT_Library owner) : library(owner) { FT_Bitmap_Init(&bitmap); }
    ~converted_bitmap() { FT_Bitmap_Done(library, &bitmap); }
    // A copy would share the pixel buffer, and both destructors would release it.
    converted_bitmap(const converted_bitmap&) = delete;
    converted_bitmap& operator=(const converted_bitmap&) = delete;
};

// 26.6 fixed point to whole pixels.
int round_pixels(FT_Pos value) {
    // Half a pixel is 32, so a half rounds up: 800 (12.5 px) gives 832 >> 6 = 13, while 799 gives
    // 831 >> 6 = 12.
    return static_cast<int>((value + 32) >> 6);
}
int ceil_pixels(FT_Pos value) {
    // Any fraction takes a further pixel: 769 gives 832 >> 6 = 13, while 768, exactly 12 px, gives
    // 831 >> 6 = 12.
    return static_cast<int>((value + 63) >> 6);
}

std::string_view base_name(std::string_view path) {
    // Both separators count; a path with neither is returned whole.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string source_comment(FT_Face face, std::string_view path, std::uint32_t pixel_size) {
    // A font without a family name is named by its file.
    std::string name =
        face->family_name != nullptr ? face->family_name : std::string(base_name(path));
    // An empty style is skipped as a null one is, so that no blank is left before the comma.
    if (face->style_name != nullptr && face->style_name[0] != '\0') {
        name += ' ';
        name += face->style_name;
    }
    return format_message("%s, %u px", name.c_str(), pixel_size);
}

const std::uint8_t* bitmap_row(const FT_Bitmap& bitmap, unsigned y) {
    // A negative pitch stores the rows bottom up.
    if (bitmap.pitch >= 0) {
        return bitmap.buffer + static_cast<std::size_t>(bitmap.pitch) * y;
    }
    const auto pitch = static_cast<std::size_t>(-bitmap.pitch);
    // With 3 rows, y = 0 reads the last stored row and y = 2 the first. y must be below rows,
    // since the subtraction is unsigned.
    return bitmap.buffer + pitch * (bitmap.rows - 1 - y);
}

// Ink from a 1-bit bitmap: the leftmost pixel is the most significant bit.
void read_mono(const FT_Bitmap& bitmap, imported_glyph& glyph) {
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const std::uint8_t* row = bitmap_row(bitmap, y);
        for (unsigned x = 0; x < bitmap.width; ++x) {
            // Pixel x = 10 lies in byte 10 >> 3 = 1 and is shifted down by 7 - 2 = 5. The ink
            // index uses the bitmap's width, without the row padding that pitch includes.
            glyph.ink[y * bitmap.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
    }
}

// Ink from a bitmap of one byte per pixel: at least half of full coverage.
void read_levels(const FT_Bitmap& bitmap, imported_glyph& glyph) {
    // With 256 levels full is 255, so 128 is ink (256 >= 255) and 127 is not (254). Where
    // num_grays is 0 or 1, full is 1 and any nonzero byte is ink.
    const unsigned full = bitmap.num_grays > 1 ? bitmap.num_grays - 1u : 1u;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const std::uint8_t* row = bitmap_row(bitmap, y);
        for (unsigned x = 0; x < bitmap.width; ++x) {
            glyph.ink[y * bitmap.width + x] = 2u * row[x] >= full ? 1 : 0;
        }
    }
}

// What one source gives the merge.
struct source_glyphs {
    std::string path;
    std::vector<imported_glyph> glyphs; // ascending code
    size_metrics size;
    bool has_baseline = false;
    bool unicode_codes = false;
    std::string comment;
    std::vector<code_point_override> mapped;
    std::vector<std::uint32_t> dense_points; // with dense codes: those of the codes, in order
};

// Reads one source: its size, its character map and the glyphs of its codes.
class importer {
  public:
    importer(const import_source& source, const import_request& request, reporter& out)
        : source_(source), request_(request), out_(out), codes_(source.codes),
          named_(source.named) {}

    import_status status() const { return status_; }

    bool run(source_glyphs& result) {
        if (!open_font() || (request_.dense && !assign_dense_codes()) ||
            !render_codes(result.glyphs)) {
            return false;
        }
        const std::uint32_t lowest = lowest_code(codes_);
        const std::uint32_t highest = highest_code(codes_);
        if (result.glyphs.empty()) {
            fail(import_status::refused, message(msg::import_no_codes, path(), lowest, highest));
            return false;
        }
        const std::uint32_t last = result.glyphs.back().code;
        if (last != highest && !named_.test(highest)) {
            note(message(msg::import_range_trimmed, path(), last, lowest, highest, last));
        }
        result.path = source_.path;
        result.size = size_;
        result.has_baseline = has_baseline_;
        result.unicode_codes = unicode_codes_;
        result.comment = comment_;
        result.mapped = source_.mapped;
        result.dense_points = dense_points_;
        return true;
    }

  private:
    const char* path() const { return source_.path.c_str(); }

    void fail(import_status status, failure why,
              std::source_location where = std::source_location::current()) {
        status_ = status;
        report(out_, why.at(source_.path), where);
    }
    void note(failure why, std::source_location where = std::source_location::current()) {
        report(out_, why.at(source_.path), where);
    }

    const code_page& encoding() const {
        return dense_ ? dense_page_ : request_.encoding != nullptr ? *request_.encoding : latin1();
    }

    // The character --map draws `code` with, if it maps the code.
    std::optional<std::uint32_t> mapped_character(std::uint32_t code) const {
        for (const code_point_override& mapped : source_.mapped) {
            if (mapped.code == code) {
                return mapped.code_point;
            }
        }
        return std::nullopt;
    }

    // The chosen characters the font has, sorted, each once.
    std::vector<std::uint32_t> chosen_code_points() const {
        std::vector<std::uint32_t> points;
        if (is_psf_) {
            for (const auto& [point, glyph] : psf_.glyph_of) {
                if (request_.dense_choice.holds(point)) {
                    points.push_back(point);
                }
            }
        } else {
            FT_UInt index = 0;
            for (FT_ULong point = FT_Get_First_Char(face_.handle, &index); index != 0;
                 point = FT_Get_Next_Char(face_.handle, point, &index)) {
                if (point <= 0x10FFFF &&
                    request_.dense_choice.holds(static_cast<std::uint32_t>(point))) {
                    points.push_back(static_cast<std::uint32_t>(point));
                }
            }
        }
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        return points;
    }

    // Codes in code-point order for the characters the font has, read through a code page made
    // of them; the lowest code point keeps its own value when all the codes fit below 256, so
    // that ASCII stays ASCII.
    bool assign_dense_codes() {
        if (!unicode_codes_) {
            fail(import_status::usage, message(msg::import_dense_needs_unicode, path()));
            return false;
        }
        dense_points_ = chosen_code_points();
        for (const std::uint32_t point : request_.dense_choice.named) {
            if (!std::binary_search(dense_points_.begin(), dense_points_.end(), point) &&
                !said_.contains(point)) {
                said_.insert(point);
                note(message(msg::import_missing_code_point, path(), point));
            }
        }
        if (dense_points_.empty()) {
            fail(import_status::refused, message(msg::import_no_characters, path()));
            return false;
        }
        if (dense_points_.size() > dense_table_.size()) {
            fail(import_status::refused,
                 message(msg::import_too_many_characters, path(), dense_points_.size()));
            return false;
        }
        const std::size_t first = std::min<std::size_t>(dense_points_.front(),
                                                        dense_table_.size() - dense_points_.size());
        dense_table_.fill(no_code_point);
        codes_.reset();
        for (std::size_t i = 0; i < dense_points_.size(); ++i) {
            dense_table_[first + i] = dense_points_[i];
            codes_.set(first + i);
        }
        named_ = codes_;
        dense_ = true;
        return true;
    }

    static std::uint32_t lowest_code(const code_set& codes) {
        std::uint32_t code = 0;
        // Stops at 255 without testing it, which keeps test() within the set; an empty set
        // therefore gives 255.
        while (code < codes.size() - 1 && !codes.test(code)) {
            ++code;
        }
        return code;
    }
    static std::uint32_t highest_code(const code_set& codes) {
        std::uint32_t code = static_cast<std::uint32_t>(codes.size() - 1);
        // Stops at 0, so the unsigned code cannot wrap; an empty set gives 0.
        while (code > 0 && !codes.test(code)) {
            --code;
        }
        return code;
    }

    // A console font is read here; everything else by FreeType, from the bytes read here when
    // they could be read (so that a gzip'd font is inflated once, in one way), else from the path.
    bool open_font() {
        font_file file = read_font_file(source_.path);
        if (file.status == font_file_status::damaged) {
            fail(import_status::unreadable,
                 message(msg::import_damaged_file, path(), file.error.text.c_str()));
            return false;
        }
        font_bytes_ = std::move(file.bytes);
        const bool read = file.status == font_file_status::read;
        if (read && looks_like_psf(font_bytes_)) {
            return open_psf();
        }
        if (!open(read) || !choose_size() || !choose_charmap()) {
            return false;
        }
        comment_ = source_comment(face_.handle, source_.path, pixel_size_);
        has_baseline_ = true;
        return true;
    }

    // The code points the chosen codes stand for, sorted: all a console font's table is read for.
    std::vector<std::uint32_t> wanted_code_points() const {
        std::vector<std::uint32_t> wanted;
        for (std::uint32_t code = 0; code < source_.codes.size(); ++code) {
            const std::uint32_t code_point =
                mapped_character(code).value_or(encoding().code_point(code));
            if (source_.codes.test(code) && code_point != no_code_point) {
                wanted.push_back(code_point);
            }
        }
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        return wanted;
    }

    bool open_psf() {
        failure error;
        // Dense codes take the chosen characters the font has; other imports the code points
        // of the chosen codes.
        const std::vector<std::uint32_t> wanted = wanted_code_points();
        const code_point_filter filter = [&](std::uint32_t point) {
            return request_.dense ? request_.dense_choice.holds(point)
                                  : std::binary_search(wanted.begin(), wanted.end(), point);
        };
        if (!read_psf(font_bytes_, filter, psf_, error)) {
            fail(import_status::unreadable,
                 message(msg::import_damaged_psf, path(), error.text.c_str()));
            return false;
        }
        is_psf_ = true;
        unicode_codes_ = psf_.has_table;
        if (!unicode_codes_ && request_.encoding != nullptr) {
            note(message(msg::import_no_unicode_map, path(), request_.encoding->name));
        }
        // A console font has no baseline: the cell is the glyph, all of it above the line.
        size_ = {static_cast<int>(psf_.height), 0};
        comment_ =
            format_message("%s, %u px", std::string(base_name(source_.path)).c_str(), psf_.height);
        return psf_cell_fits();
    }

    // Every glyph of a console font is its whole cell, so a cell the format cannot hold is
    // refused from the header, before a glyph is rendered.
    bool psf_cell_fits() {
        if (psf_.width <= max_glyph_width) {
            return size_fits();
        }
        if (psf_.height > max_glyph_height) {
            fail(import_status::refused,
                 message(msg::import_too_tall, path(), std::size_t{psf_.height},
                         std::size_t{psf_.height - max_glyph_height},
                         std::size_t{max_glyph_height}));
        }
        fail(import_status::refused,
             message(msg::import_cell_too_wide, path(), std::size_t{psf_.width},
                     std::size_t{psf_.width - max_glyph_width}, std::size_t{max_glyph_width}));
        fail(import_status::refused, message(msg::import_no_range_fits, path()));
        return false;
    }

    bool render_codes(std::vector<imported_glyph>& glyphs) {
        for (std::uint32_t code = 0; code < codes_.size(); ++code) {
            if (!codes_.test(code)) {
                continue;
            }
            imported_glyph glyph;
            bool drawn = false;
            if (!(is_psf_ ? render_psf_glyph(code, glyph, drawn)
                          : render_freetype_code(code, glyph, drawn))) {
                return false;
            }
            if (drawn) {
                glyphs.push_back(std::move(glyph));
            } else if (named_.test(code)) {
                say_missing(code);
            }
        }
        return true;
    }

    // A code the code page leaves undefined is no character, and is not said.
    void say_missing(std::uint32_t code) {
        if (const auto mapped = mapped_character(code)) {
            note(unicode_codes_ ? message(msg::import_missing_character, path(), *mapped, code)
                                : message(msg::import_missing_own_code, path(), *mapped, code));
            return;
        }
        if (!unicode_codes_) {
            note(message(msg::import_missing_code, path(), code));
            return;
        }
        const std::uint32_t code_point = encoding().code_point(code);
        if (code_point != no_code_point) {
            note(message(msg::import_missing_character, path(), code_point, code));
        }
    }

    // The glyph that draws `code`: through the Unicode table when the font has one, else glyph
    // k is code k.
    std::optional<std::uint32_t> psf_glyph_of(std::uint32_t code) const {
        const std::optional<std::uint32_t> mapped = mapped_character(code);
        if (!psf_.has_table) {
            const std::uint32_t glyph = mapped.value_or(code);
            return glyph < psf_.glyph_count ? std::optional<std::uint32_t>(glyph) : std::nullopt;
        }
        const auto found = psf_.glyph_of.find(mapped ? *mapped : encoding().code_point(code));
        return found != psf_.glyph_of.end() ? std::optional<std::uint32_t>(found->second)
                                            : std::nullopt;
    }

    bool render_psf_glyph(std::uint32_t code, imported_glyph& glyph, bool& drawn) const {
        const auto index = psf_glyph_of(code);
        if (!index) {
            return true;
        }
        glyph.code = code;
        glyph.advance = static_cast<int>(psf_.width);
        // The top edge lies a full height above the baseline, matching the size {height, 0} set in
        // open_psf; `left` keeps its 0, so the glyph starts at the pen position.
        glyph.top = static_cast<int>(psf_.height);
        glyph.columns = static_cast<int>(psf_.width);
        glyph.rows = static_cast<int>(psf_.height);
        glyph.ink.assign(static_cast<std::size_t>(psf_.width) * psf_.height, 0);
        for (std::uint32_t y = 0; y < psf_.height; ++y) {
            for (std::uint32_t x = 0; x < psf_.width; ++x) {
                glyph.ink[y * psf_.width + x] = psf_.pixel(*index, x, y) ? 1 : 0;
            }
        }
        drawn = true;
        return true;
    }

    bool render_freetype_code(std::uint32_t code, imported_glyph& glyph, bool& drawn) {
        const std::optional<std::uint32_t> mapped = mapped_character(code);
        const std::uint32_t char_code = mapped           ? *mapped
                                        : unicode_codes_ ? encoding().code_point(code)
                                                         : code;
        if (char_code == no_code_point) {
            return true;
        }
        // Glyph index 0 is the font's default glyph, drawn for codes it lacks.
        const FT_UInt index = FT_Get_Char_Index(face_.handle, char_code);
        if (index == 0) {
            return true;
        }
        drawn = true;
        return render_glyph(code, index, glyph);
    }

    bool open(bool from_bytes) {
        FT_Error error = FT_Init_FreeType(&library_.handle);
        if (error == 0 && from_bytes) {
            error = FT_New_Memory_Face(library_.handle, font_bytes_.data(),
                                       static_cast<FT_Long>(font_bytes_.size()), 0, &face_.handle);
            // Bytes too short for any format make a driver read past their end, which FreeType
            // says of a file it opens by path as what it is: an unknown format.
            if (error == FT_Err_Invalid_Stream_Operation) {
                error = FT_Err_Unknown_File_Format;
            }
        } else if (error == 0) {
            error = FT_New_Face(library_.handle, path(), 0, &face_.handle);
        }
        if (error != 0) {
            fail(import_status::unreadable,
                 message(msg::import_cannot_open, path(), freetype_error_text(error)));
            return false;
        }
        return true;
    }

    std::string strike_list() const {
        std::string list;
        for (FT_Int i = 0; i < face_.handle->num_fixed_sizes; ++i) {
            // y_ppem is in 26.6 units, so strikes of 768 and 1024 are listed as "12 px, 16 px".
            list += format_message("%s%d px", i == 0 ? "" : ", ",
                                   round_pixels(face_.handle->available_sizes[i].y_ppem));
        }
        return list;
    }

    // The strike whose pixel size is `size`, or else whose height is.
    std::optional<FT_Int> find_strike(std::uint32_t size) const {
        const FT_Face face = face_.handle;
        // Two passes let a match by pixel size anywhere in the list beat an earlier match by
        // height. For size 16, a strike of 16 px wins over one before it of 12 px that is 16 high.
        for (FT_Int i = 0; i < face->num_fixed_sizes; ++i) {
            if (round_pixels(face->available_sizes[i].y_ppem) == static_cast<int>(size)) {
                return i;
            }
        }
        for (FT_Int i = 0; i < face->num_fixed_sizes; ++i) {
            if (face->available_sizes[i].height == static_cast<int>(size)) {
                return i;
            }
        }
        return std::nullopt;
    }

    bool choose_size() {
        const FT_Face face = face_.handle;
        FT_Error error = 0;
        if (FT_IS_SCALABLE(face)) {
            if (!source_.size) {
                fail(import_status::usage, message(msg::import_needs_size, path()));
                return false;
            }
            pixel_size_ = *source_.size;
            error = FT_Set_Pixel_Sizes(face, 0, pixel_size_);
        } else {
            std::optional<FT_Int> strike;
            if (source_.size) {
                strike = find_strike(*source_.size);
                if (!strike) {
                    fail(import_status::usage, message(msg::import_no_such_strike, path(),
                                                       *source_.size, strike_list().c_str()));
                    return false;
                }
            } else if (face->num_fixed_sizes == 1) {
                strike = 0;
            } else {
                fail(import_status::usage,
                     message(msg::import_choose_strike, path(), strike_list().c_str()));
                return false;
            }
            pixel_size_ =
                static_cast<std::uint32_t>(round_pixels(face->available_sizes[*strike].y_ppem));
            error = FT_Select_Size(face, *strike);
        }
        if (error != 0) {
            fail(import_status::unreadable,
                 message(msg::import_cannot_set_size, path(), source_.size.value_or(pixel_size_),
                         freetype_error_text(error)));
            return false;
        }
        // A size that states a negative ascent or descent has none.
        size_.ascent = std::max(ceil_pixels(face->size->metrics.ascender), 0);
        size_.descent = std::max(ceil_pixels(-face->size->metrics.descender), 0);
        return size_fits();
    }

    // A size taller than the format allows is refused before any glyph is rendered at it.
    bool size_fits() {
        const auto height = static_cast<std::size_t>(size_.ascent + size_.descent);
        if (height <= max_glyph_height) {
            return true;
        }
        fail(import_status::refused,
             message(msg::import_too_tall, path(), height, height - max_glyph_height,
                     std::size_t{max_glyph_height}));
        fail(import_status::refused, message(msg::import_no_range_fits, path()));
        return false;
    }

    // Codes 0 to 255 are the code page's characters in the Unicode map; a font without one (a
    // BDF font in a private encoding) is read through its own codes.
    bool choose_charmap() {
        const FT_Face face = face_.handle;
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
            unicode_codes_ = true;
            return true;
        }
        if (face->num_charmaps > 0 && FT_Set_Charmap(face, face->charmaps[0]) == 0) {
            if (request_.encoding != nullptr) {
                note(message(msg::import_no_unicode_map, path(), request_.encoding->name));
            }
            return true;
        }
        fail(import_status::unreadable, message(msg::import_no_charmap, path()));
        return false;
    }

    bool render_glyph(std::uint32_t code, FT_UInt index, imported_glyph& glyph) {
        const FT_GlyphSlot slot = face_.handle->glyph;
        FT_Error error = FT_Load_Glyph(face_.handle, index, FT_LOAD_TARGET_MONO);
        if (error == 0 && slot->format != FT_GLYPH_FORMAT_BITMAP) {
            error = FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
        }
        if (error != 0) {
            fail(import_status::unreadable,
                 message(msg::import_cannot_load_glyph, path(), code, freetype_error_text(error)));
            return false;
        }
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.code = code;
        glyph.advance = round_pixels(slot->advance.x);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.columns = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        glyph.ink.assign(static_cast<std::size_t>(bitmap.width) * bitmap.rows, 0);
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            read_mono(bitmap, glyph);
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            read_levels(bitmap, glyph);
        } else {
            converted_bitmap converted(library_.handle);
            error = FT_Bitmap_Convert(library_.handle, &bitmap, &converted.bitmap, 1);
            if (error != 0) {
                fail(import_status::unreadable, message(msg::import_cannot_load_glyph, path(), code,
                                                        freetype_error_text(error)));
                return false;
            }
            read_levels(converted.bitmap, glyph);
        }
        return true;
    }

    const import_source& source_;
    const import_request& request_;
    reporter& out_;
    import_status status_ = import_status::ok;
    byte_buffer font_bytes_; // what a memory face and a console font's cells read
    freetype_library library_;
    freetype_face face_; // destroyed before the library that owns it and the bytes it reads
    size_metrics size_;
    std::uint32_t pixel_size_ = 0;
    psf_font psf_;
    bool is_psf_ = false;
    bool unicode_codes_ = false; // codes are taken through the code page to code points
    bool has_baseline_ = false;
    std::string comment_;
    code_set codes_;
    code_set named_;
    bool dense_ = false;
    std::vector<std::uint32_t> dense_points_;
    code_page_table dense_table_{};
    const code_page dense_page_{"dense", &dense_table_};
    std::set<std::uint32_t> said_;
};

// A run of codes that two sources both draw.
struct clash {
    std::size_t first_source = 0;
    std::size_t second_source = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// Makes one font of the sources' glyphs.
class font_merge {
  public:
    font_merge(const import_request& request, reporter& out) : request_(request), out_(out) {}

    import_status run(imported_font& font) {
        if (request_.dense && request_.sources.size() != 1) {
            report(out_, message(msg::import_dense_one_source));
            return import_status::usage;
        }
        std::vector<source_glyphs> sources(request_.sources.size());
        for (std::size_t i = 0; i < sources.size(); ++i) {
            importer source(request_.sources[i], request_, out_);
            if (!source.run(sources[i])) {
                return source.status();
            }
            name_ += (i == 0 ? "" : " + ") + sources[i].path;
        }
        std::vector<imported_glyph> glyphs;
        if (!take_glyphs(sources, glyphs)) {
            return import_status::usage;
        }
        const size_metrics size = union_size(sources);
        const cell_layout layout =
            lay_out_cell(size, glyphs.front().code, glyphs.back().code, glyphs, request_.crop);
        if (!fits(layout, size)) {
            return import_status::refused;
        }
        if (!request_.crop && (layout.ascent != size.ascent || layout.descent != size.descent)) {
            note(message(msg::import_cell_grown, path(), size.ascent, size.descent, layout.ascent,
                         layout.descent, layout.height));
        }
        if (!record(sources, layout, font.metadata)) {
            return import_status::refused;
        }
        fill_block(layout, glyphs, font.block);
        return import_status::ok;
    }

  private:
    const char* path() const { return name_.c_str(); }

    void fail(failure why, std::source_location where = std::source_location::current()) {
        report(out_, why.at(name_), where);
    }
    void note(failure why, std::source_location where = std::source_location::current()) {
        report(out_, why.at(name_), where);
    }

    const code_page& encoding() const {
        // Gives the code page to map with. Whether the request named one is tested on the pointer
        // itself, because the warning about a missing Unicode map is given only then.
        return request_.encoding != nullptr ? *request_.encoding : latin1();
    }

    // Each code from the first source that draws it; a code a later source draws too is a
    // clash, said once per run of codes and pair of sources. False when clashes refuse the font.
    bool take_glyphs(std::vector<source_glyphs>& sources, std::vector<imported_glyph>& glyphs) {
        std::vector<clash> clashes;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            for (imported_glyph& glyph : sources[i].glyphs) {
                const std::optional<std::size_t> first = owner_[glyph.code];
                if (!first) {
                    owner_[glyph.code] = i;
                    glyphs.push_back(std::move(glyph));
                } else if (!clashes.empty() && clashes.back().first_source == *first &&
                           clashes.back().second_source == i &&
                           clashes.back().last + 1 == glyph.code) {
                    clashes.back().last = glyph.code;
                } else {
                    clashes.push_back({*first, i, glyph.code, glyph.code});
                }
            }
        }
        for (const clash& found : clashes) {
            say_clash(found, sources);
        }
        std::sort(glyphs.begin(), glyphs.end(),
                  [](const imported_glyph& a, const imported_glyph& b) { return a.code < b.code; });
        return clashes.empty() || request_.first_wins;
    }

    void say_clash(const clash& found, const std::vector<source_glyphs>& sources) {
        const char* first = sources[found.first_source].path.c_str();
        const char* second = sources[found.second_source].path.c_str();
        const bool one = found.first == found.last;
        if (request_.first_wins) {
            note(one ? message(msg::import_clash_taken_one, found.first, first, second, first)
                     : message(msg::import_clash_taken_run, found.first, found.last, first, second,
                               first));
        } else {
            fail(one ? message(msg::import_clash_one, found.first, first, second, first)
                     : message(msg::import_clash_run, found.first, found.last, first, second,
                               first));
        }
    }

    // Every source's baseline on one line: as much room above and below it as the most any
    // source needs.
    static size_metrics union_size(const std::vector<source_glyphs>& sources) {
        size_metrics size;
        for (const source_glyphs& source : sources) {
            size.ascent = std::max(size.ascent, source.size.ascent);
            size.descent = std::max(size.descent, source.size.descent);
        }
        return size;
    }

    // The metadata of the merged font; false when its code points line does not fit a
    // definition line.
    bool record(const std::vector<source_glyphs>& sources, const cell_layout& layout,
                font_metadata& metadata) {
        bool unicode = false;
        bool baseline = false;
        for (const source_glyphs& source : sources) {
            metadata.source += (metadata.source.empty() ? "" : " + ") + source.comment;
            unicode = unicode || source.unicode_codes;
            baseline = baseline || source.has_baseline;
        }
        if (baseline) {
            metadata.ascent = static_cast<std::uint32_t>(layout.ascent);
        }
        if (request_.dense) {
            metadata.code_points.from_first = sources.front().dense_points;
            return code_points_fit(metadata, msg::import_code_points_too_long);
        }
        if (!unicode) {
            return true;
        }
        // Mapped codes name their code page on the code points line, which then stands for
        // the encoding line: the header has room for three free lines.
        std::vector<code_point_override> placed = mapped_code_points(sources, layout);
        if (placed.empty()) {
            metadata.encoding = encoding().name;
            return true;
        }
        metadata.code_points = {encoding().name, {}, std::move(placed)};
        return code_points_fit(metadata, msg::import_mapped_codes_too_long);
    }

    // The code points line must be read in one piece, as every definition line is.
    bool code_points_fit(const font_metadata& metadata, const char* too_long) {
        font_metadata line;
        line.code_points = metadata.code_points;
        const std::size_t length = 2 + metadata_comments(line).front().size();
        if (length + 1 <= definition_line_limit) {
            return true;
        }
        fail(message(too_long, path(), length, definition_line_limit - 1));
        return false;
    }

    // The codes drawn from a mapped character of a Unicode font that is not their code page's.
    std::vector<code_point_override> mapped_code_points(const std::vector<source_glyphs>& sources,
                                                        const cell_layout& layout) const {
        std::vector<code_point_override> overrides;
        for (const glyph_measure& glyph : layout.glyphs) {
            // The map of the source that draws the code, not of one that lacks its glyph.
            const source_glyphs& drawn_by = sources[owner_[glyph.code].value_or(0)];
            if (!drawn_by.unicode_codes) {
                continue;
            }
            for (const code_point_override& mapped : drawn_by.mapped) {
                if (mapped.code == glyph.code &&
                    mapped.code_point != encoding().code_point(glyph.code)) {
                    overrides.push_back(mapped);
                }
            }
        }
        return overrides;
    }

    bool fits(const cell_layout& layout, const size_metrics& size) {
        const std::vector<limit_excess> excesses = exceeded_limits(layout);
        if (excesses.empty()) {
            return true;
        }
        for (const limit_excess& excess : excesses) {
            fail(excess_message(layout, excess));
        }
        const std::optional<code_range> range =
            largest_fitting_range(size, layout.glyphs, request_.crop);
        if (range) {
            std::size_t count = 0;
            for (const glyph_measure& glyph : layout.glyphs) {
                count += glyph.code >= range->first && glyph.code <= range->last ? 1u : 0u;
            }
            fail(message(msg::import_narrower_range, path(), range->first, range->last, count));
        } else {
            fail(message(msg::import_no_range_fits, path()));
        }
        return false;
    }

    failure excess_message(const cell_layout& layout, const limit_excess& excess) const {
        const std::size_t over = excess.value - excess.maximum;
        switch (excess.limit) {
        case block_limit::height:
            return message(msg::import_too_tall, path(), excess.value, over, excess.maximum);
        case block_limit::width:
            return message(msg::import_too_wide, path(), layout.widest_code, excess.value, over,
                           excess.maximum);
        case block_limit::size:
            break;
        }
        return message(msg::import_too_large, path(), excess.value, over, excess.maximum);
    }

    const import_request& request_;
    reporter& out_;
    std::string name_;                                    // the sources' paths, joined by " + "
    std::array<std::optional<std::size_t>, 256> owner_{}; // the source that draws each code
};

} // namespace

import_status import_font(const import_request& request, imported_font& font, reporter& out) {
    font_merge merge(request, out);
    return merge.run(font);
}

} // namespace glyphpak
