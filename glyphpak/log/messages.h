// Every text the program can print, in one table. The formats are printf formats; the argument
// types are given beside each.
#pragma once

namespace glyphpak::msg {

// Banners and usage (driver).
inline constexpr char entry_banner_start[] = "***** ENTRY glyphpak (last modified on ";
// Starts with a space because it continues entry_banner_start after a date. Neither text closes
// the parenthesis opened there.
inline constexpr char entry_banner_compiled[] = " and compiled on ";
inline constexpr char exit_banner[] = "***** EXIT glyphpak";
inline constexpr char usage_1[] = "Usage: glyphpak \"font list file\" \"Mevo font file\"";
// The seven leading spaces line this up with the text after "Usage: " in usage_1.
inline constexpr char usage_2[] = "       The quotes are required around the filenames if";
inline constexpr char usage_3[] = "       you are using long filenames";

// System failures: system error text, path.
inline constexpr char error_fopen[] = "Error \"%s\" occurred executing fopen for %s";
inline constexpr char error_fgets[] = "Error \"%s\" occurred executing fgets for %s";
// The package writer also uses this for a failed flush and for a failed cut of the file, not just
// for a failed write.
inline constexpr char error_fwrite[] = "Error \"%s\" occurred executing fwrite for %s";
// (1) is the position begin_package saves before the placeholders; (2) is the end that
// finish_package saves before it goes back.
inline constexpr char error_fgetpos_1[] = "Error \"%s\" occurred executing fgetpos (1) for %s";
inline constexpr char error_fgetpos_2[] = "Error \"%s\" occurred executing fgetpos (2) for %s";
// (1) is the move back to the package's start for the final header and slots; (2) is the return to
// its end after they are rewritten.
inline constexpr char error_fsetpos_1[] = "Error \"%s\" occurred executing fsetpos (1) for %s";
inline constexpr char error_fsetpos_2[] = "Error \"%s\" occurred executing fsetpos (2) for %s";
inline constexpr char error_fclose[] = "Error \"%s\" occurred executing fclose for %s";
inline constexpr char error_rename[] = "Error \"%s\" occurred executing rename for %s";
// The error text when a path names a file the run must not overwrite.
inline constexpr char refusal_same_as_list[] = "same file as the font list";
inline constexpr char refusal_same_as_log[] = "same file as the log";
// Takes the place of the system's error text in error_fopen, so the line keeps the shape of a
// failed open.
inline constexpr char refusal_same_as_package[] = "same file as the package";
// A package whose payload would not fit the 32-bit length and offsets: path, font index.
inline constexpr char error_package_too_large[] =
    "Error \"package would pass 4 GiB\" occurred placing font index %u in %s";

// Progress and warnings.
inline constexpr char processing_font[] = "Processing font file: \"%s\"  index: %u"; // path, index
// Both values are read as unsigned long, so a std::uint32_t count such as fonts_placed must be
// converted before it is passed.
inline constexpr char summary[] = "Fonts processed: %lu, bytes written: %lu";        // count, T
// What is replaced is the slot's offset: place_font appends the new block and points the slot at
// it, while the earlier block's bytes stay in the file.
inline constexpr char warning_index_reused[] =
    "Warning: font index %u has been reused - original font will be overwritten"; // index
inline constexpr char invalid_list_line[] = "Invalid line (%lu): \"%s\"";         // number, line
// Takes the path, the line number, then the first and last index of the skipped range, the last
// three as unsigned long.
inline constexpr char warning_skipping[] =
    "Skipping font characters - File: \"%s\", line %lu, char index %lu through %lu";

// Font definition header faults: path, then the value where one is shown.
inline constexpr char too_many_header_lines[] =
    "Invalid font file format (1) - File: \"%s\", too many header lines";
inline constexpr char file_ends_in_header[] = "Invalid font file format (2) - File: \"%s\"";
inline constexpr char too_few_header_lines[] =
    "Invalid font file format (3) - File: \"%s\", insufficient header lines";
// The text has no words for the fault, so the number alone tells 4a from 5a, 6a, 7a and 8a. These
// take only the path; the matching b formats add the refused value.
inline constexpr char first_code_without_colon[] = "Invalid font file format (4a) - File: \"%s\"";
inline constexpr char first_code_invalid[] =
    "Invalid font file format (4b) - File: \"%s\", first char value invalid: %lu";
inline constexpr char last_code_without_colon[] = "Invalid font file format (5a) - File: \"%s\"";
inline constexpr char last_code_invalid[] =
    "Invalid font file format (5b) - File: \"%s\", last char value invalid: %lu";
inline constexpr char kind_without_colon[] = "Invalid font file format (6a) - File: \"%s\"";
// The one b format whose value is text, so it takes a C string where the others take an unsigned
// long.
inline constexpr char kind_invalid[] =
    "Invalid font file format (6b) - File: \"%s\", font type invalid: %s";
inline constexpr char width_without_colon[] = "Invalid font file format (7a) - File: \"%s\"";
inline constexpr char width_invalid[] =
    "Invalid font file format (7b) - File: \"%s\", width value invalid: %lu";
// The limit is spelled out in the text and must change together with the check. As worded, a width
// of 127 passes and 128 is the first refused.
inline constexpr char width_above_limit[] =
    "Invalid font file format (7c) - File: \"%s\", width value > 127: %lu";
inline constexpr char height_without_colon[] = "Invalid font file format (8a) - File: \"%s\"";
inline constexpr char height_invalid[] =
    "Invalid font file format (8b) - File: \"%s\", height value invalid: %lu";
// As with the width, the limit is part of the text: 100 passes and 101 is refused.
inline constexpr char height_above_limit[] =
    "Invalid font file format (8c) - File: \"%s\", height value > 100: %lu";
// The last code is passed before the first, both as unsigned int and not as the unsigned long of
// 4b and 5b. For a first code of 65 and a last of 60 it reads "last char (60) < first char(65)".
inline constexpr char last_code_below_first[] =
    "Invalid font file format (9) - File: \"%s\", last char (%u) < first char(%u)";

// Glyph section faults: path, line number, then the line as read where one is quoted.
inline constexpr char code_line_invalid[] =
    "Invalid font file format (11a) - File: \"%s\", line %lu";
// Only this format and 11f quote the line, so they need a third argument after the path and the
// line number.
inline constexpr char row_without_pixels[] =
    "Invalid font file format (11b) - File: \"%s\", line %lu, invalid font pattern: \"%s\"";
// 11c, 11g and 11h share the words "font too large"; the number is what shows where the space ran
// out.
inline constexpr char block_full_at_glyph[] =
    "Invalid font file format (11c) - File: \"%s\", line %lu, font too large";
inline constexpr char row_wider_than_header[] =
    "Invalid font file format (11d) - File: \"%s\", line %lu, "
    "font pattern width greater than header max width";
inline constexpr char row_width_differs[] =
    "Invalid font file format (11e) - File: \"%s\", line %lu, font pattern width inconsistent";
inline constexpr char row_pixel_invalid[] =
    "Invalid font file format (11f) - File: \"%s\", line %lu, invalid font pattern chars: \"%s\"";
inline constexpr char block_full_in_row[] =
    "Invalid font file format (11g) - File: \"%s\", line %lu, font too large";
inline constexpr char block_full_at_row_end[] =
    "Invalid font file format (11h) - File: \"%s\", line %lu, font too large";
// 12 and 13 concern the characters as a whole, so they take the path and no line number.
inline constexpr char no_characters[] =
    "Invalid font file format (12) - File: \"%s\", no font chars supplied";
inline constexpr char characters_missing[] =
    "Invalid font file format (13) - File: \"%s\", not all font chars supplied";

} // namespace glyphpak::msg
