// Every text the importer can say, in one table. printf formats; the arguments are given beside
// each.
#pragma once

namespace glyphpak::import_msg {

// Failures to read the font: path, FreeType's error text.
inline constexpr char cannot_open[] = "%s: %s";
inline constexpr char cannot_load_glyph[] = "%s: code %u: %s";            // path, code, error text
inline constexpr char cannot_set_size[] = "%s: %u px: %s";                // path, size, error text
inline constexpr char no_charmap[] = "%s: the font has no character map"; // path

// Choosing the size: path, then the size asked for and the sizes the font has.
inline constexpr char needs_size[] = "%s: a scalable font needs --size PX";
inline constexpr char choose_strike[] = "%s: the font has strikes of %s; choose one with --size PX";
inline constexpr char no_such_strike[] = "%s: the font has no %u px strike; it has %s";

// The range: path, the codes asked for, then the last code drawn.
inline constexpr char no_codes[] = "%s: the font has none of the codes %u to %u";
inline constexpr char range_trimmed[] =
    "%s: the font has no code after %u in %u to %u; the range ends at %u";

// The cell grows: path, rows above and below the baseline the size gives, the grown ones.
inline constexpr char cell_grown[] =
    "%s: ink lies outside the size's %d rows above and %d below the baseline; the cell grows "
    "for the whole font to %d above and %d below (height %u)";

// Refusals: path, value, excess, limit.
inline constexpr char too_tall[] = "%s: the cell would be %zu rows high, %zu over the limit of %zu";
inline constexpr char cell_too_wide[] =
    "%s: the cell would be %zu pixels wide, %zu over the limit of %zu";
inline constexpr char too_wide[] =
    "%s: code %u would be %zu pixels wide, %zu over the limit of %zu";
inline constexpr char too_large[] =
    "%s: the font block would be %zu bytes, %zu over the limit of %zu";
inline constexpr char narrower_range[] = "%s: --first %u --last %u would fit (%zu glyphs)";
inline constexpr char no_range_fits[] =
    "%s: no range of this font fits at this size; try a smaller --size";

// Choosing the codes: the --range value as given; a code point and the code page's name.
inline constexpr char bad_range[] =
    "--range %s: give codes 0 to 255 or code points U+0000 to U+10FFFF, as A-B or A";
inline constexpr char mixed_range[] = "--range %s: both ends must be codes or both code points";
inline constexpr char reversed_range[] = "--range %s: the range ends below its start";
inline constexpr char bad_mapping[] =
    "--map %s: give SOURCE:CODE, SOURCE a code point U+XXXX or a run U+XXXX-U+YYYY (or the "
    "font's own codes in decimal), CODE the first code it goes to, 0 to 255";
inline constexpr char mapping_past_255[] = "--map %s: %u codes from code %u run past code 255";
inline constexpr char mapped_twice[] = "--map %s: code %u is mapped already";
inline constexpr char not_in_code_page[] = "U+%04X is not in %s; it is left out";
inline constexpr char bad_utf8[] = "%s: byte %llu: not UTF-8"; // the text's name, offset
// path, code point, code
inline constexpr char missing_character[] = "%s: the font has no U+%04X (code %u); it is left out";
inline constexpr char missing_code[] = "%s: the font has no code %u; it is left out"; // path, code
// path, code page
inline constexpr char no_unicode_map[] =
    "%s: the font has no Unicode map; its own codes are taken, not those of %s";

// A code two sources draw: the code or the first and last of a run, the two paths, the first's.
inline constexpr char clash_one[] =
    "code %u is drawn by both %s and %s; give --first-wins to take it from %s";
inline constexpr char clash_run[] =
    "codes %u to %u are drawn by both %s and %s; give --first-wins to take them from %s";
inline constexpr char clash_taken_one[] = "code %u is drawn by both %s and %s; it is taken from %s";
inline constexpr char clash_taken_run[] =
    "codes %u to %u are drawn by both %s and %s; they are taken from %s";
// A mapped code the font lacks: path, the font's own code, the code it was to be.
inline constexpr char missing_own_code[] =
    "%s: the font has no code %u (for code %u); it is left out";

// Dense codes: path, then a code point or a count.
inline constexpr char dense_needs_unicode[] = "%s: --codes dense needs a font with a Unicode map";
inline constexpr char missing_code_point[] = "%s: the font has no U+%04X; it is left out";
inline constexpr char no_characters[] = "%s: the font has none of the chosen characters";
inline constexpr char too_many_characters[] =
    "%s: %zu characters chosen; dense codes hold at most 256";
inline constexpr char dense_one_source[] =
    "--codes dense takes one font: it numbers one font's characters from the lowest";
inline constexpr char dense_with_map[] =
    "--map places characters at codes of its own; it does not go with --codes dense";

// The ; Code points: line, too long to be read in one piece: path, its length, the most a
// definition line holds; dense codes, then codes that --map placed.
inline constexpr char code_points_too_long[] =
    "%s: the ; Code points: line would be %zu characters, over the %zu a definition line holds; "
    "choose fewer characters, or runs of consecutive ones";
inline constexpr char mapped_codes_too_long[] =
    "%s: the ; Code points: line would be %zu characters, over the %zu a definition line holds; "
    "map fewer runs";

// Console fonts and gzip'd files: path, then what is wrong and where.
inline constexpr char damaged_psf[] = "%s: %s";
inline constexpr char damaged_file[] = "%s: %s";

} // namespace glyphpak::import_msg
