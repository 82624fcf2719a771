// Every message of glyphpak-tool render and specimen, each a printf format. They go to standard
// error, one line each, after "glyphpak-tool COMMAND: " (say()). (An unreadable package is told
// by load_package, as for every subcommand.)
#pragma once

namespace glyphpak::tool::render_messages {

inline constexpr const char* not_a_package = "%s is not a valid font package: %s";
inline constexpr const char* no_such_font = "%s has no font at index %u";
inline constexpr const char* font_not_valid = "the font at index %u of %s is not valid";
inline constexpr const char* font_left_out = "font %u of %s is not valid and is left out: %s";
inline constexpr const char* no_valid_font = "%s holds no valid font";
inline constexpr const char* missing_code = "font %u has no glyph for code %u, drawn as a box";
inline constexpr const char* code_beyond_255 = "U+%04X lies beyond code 255, drawn as a box";
inline constexpr const char* not_in_code_map =
    "font %u has no glyph for U+%04X in %s, drawn as a box";
inline constexpr const char* unknown_code_page =
    "--encoding %s: not a code page this tool knows (%s)";
inline constexpr const char* not_utf8 = "the text is not valid UTF-8 at byte %lu";
inline constexpr const char* picture_too_large =
    "the picture would be %llu x %llu pixels, more than the %llu that "
    "glyphpak-tool draws";
inline constexpr const char* picture_empty =
    "the picture would be %llu x %llu pixels; a PNG or PBM file needs at least "
    "one pixel";
inline constexpr const char* png_failed = "cannot write %s: %s";
inline constexpr const char* picture_is_package =
    "%s is the package itself; the picture would overwrite it";
inline constexpr const char* no_picture_file =
    "name the picture file with --png FILE or --pbm FILE";

} // namespace glyphpak::tool::render_messages
