// Every message of glyphpak-tool render and specimen, each a printf format; the first %s is the
// subcommand's name. They go to standard error, one line each. (An unreadable package is told by
// load_package, as for every subcommand.)
#pragma once

namespace glyphpak::tool::render_messages {

inline constexpr const char* not_a_package = "glyphpak-tool %s: %s is not a valid font package: %s";
// These two follow "glyphpak-tool COMMAND: ", as for show and export-bdf.
inline constexpr const char* no_such_font = "%s has no font at index %u";
inline constexpr const char* font_not_valid = "the font at index %u of %s is not valid";
inline constexpr const char* font_left_out =
    "glyphpak-tool %s: font %u of %s is not valid and is left out: %s";
inline constexpr const char* no_valid_font = "glyphpak-tool %s: %s holds no valid font";
inline constexpr const char* missing_code =
    "glyphpak-tool %s: font %u has no glyph for code %u, drawn as a box";
inline constexpr const char* code_beyond_255 =
    "glyphpak-tool %s: U+%04X lies beyond code 255, drawn as a box";
inline constexpr const char* not_utf8 = "glyphpak-tool %s: the text is not valid UTF-8 at byte %lu";
inline constexpr const char* picture_too_large =
    "glyphpak-tool %s: the picture would be %llu x %llu pixels, more than the %llu that "
    "glyphpak-tool draws";
inline constexpr const char* picture_empty =
    "glyphpak-tool %s: the picture would be %llu x %llu pixels; a PNG or PBM file needs at least "
    "one pixel";
inline constexpr const char* png_failed = "glyphpak-tool %s: cannot write %s: %s";
inline constexpr const char* write_failed = "glyphpak-tool %s: %s"; // the sentence of write_output
inline constexpr const char* no_png = "glyphpak-tool %s: %s";
inline constexpr const char* picture_is_package =
    "glyphpak-tool %s: %s is the package itself; the picture would overwrite it";
inline constexpr const char* no_picture_file =
    "glyphpak-tool %s: name the picture file with --png FILE or --pbm FILE";

} // namespace glyphpak::tool::render_messages
