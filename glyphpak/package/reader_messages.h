// Every sentence the package reader can report, one per violation code. Each "{}" takes the next
// argument, named in the comment above the sentence; bytes are shown as two hexadecimal digits.
#pragma once

namespace glyphpak::reader_messages {

// file size
inline constexpr char header_cut_off[] =
    "the file is {} bytes long, shorter than its 6-byte header";
// the two bytes found
inline constexpr char bad_magic[] = "the file starts with {} {}, not with 1B 45";
// stored length, file size minus 6
inline constexpr char payload_length_mismatch[] =
    "the payload length is {}, but the file holds {} bytes after its header";
// file size
inline constexpr char slot_table_cut_off[] =
    "the file ends after {} bytes, inside the slot table (which ends at 518)";
// index, value
inline constexpr char slot_odd[] = "the slot of index {} holds {}, an odd offset";
inline constexpr char slot_inside_table[] =
    "the slot of index {} holds {}, which points into the slot table (blocks start at 512)";
// index, value, payload size
inline constexpr char slot_outside_payload[] =
    "the slot of index {} holds {}, at or past the end of the payload ({} bytes)";

// index
inline constexpr char font_header_cut_off[] =
    "the font header of index {} runs past the end of the file";
// index, height
inline constexpr char height_out_of_range[] = "index {}: the height {} is not 1 to 100";
// index, first, last
inline constexpr char first_after_last[] = "index {}: the first code {} is above the last code {}";
// index, maximum width
inline constexpr char max_width_out_of_range[] = "index {}: the maximum width {} is not 1 to 127";
// index, first, last
inline constexpr char offset_table_cut_off[] =
    "index {}: the offset table of codes {} to {} runs past the end of the file";
// index, code, offset, where the glyph records start
inline constexpr char offset_into_table[] =
    "index {}: code {}: the glyph offset {} points into the "
    "font header or the offset table (records start at {})";
// index, code, offset, previous offset
inline constexpr char offset_not_ascending[] =
    "index {}: code {}: the glyph offset {} is not above the previous code's offset {}";
// index, code, offset, where the previous record ends
inline constexpr char glyph_gap[] = "index {}: code {}: the glyph record at block offset {} leaves "
                                    "a gap after the previous one, which ends "
                                    "at {}";
inline constexpr char glyph_overlap[] = "index {}: code {}: the glyph record at block offset {} "
                                        "overlaps the previous one, which ends at {}";
// index, code, offset
inline constexpr char glyph_cut_off[] =
    "index {}: code {}: the glyph record at block offset {} runs past the end of the file";
inline constexpr char block_too_large[] =
    "index {}: code {}: the glyph record at block offset {} runs past 65536 bytes of the block";
// index, code, width, maximum width
inline constexpr char width_out_of_range[] =
    "index {}: code {}: the width {} is not 1 to the maximum width {}";
// index, code, bytes per row, width, bytes per row the width needs
inline constexpr char bytes_per_row_wrong[] =
    "index {}: code {}: {} bytes per row, but the width {} needs {}";
// index, code, row, width
inline constexpr char ink_beyond_width[] = "index {}: code {}: row {} has ink beyond the width {}";
// index, block size
inline constexpr char fill_byte_missing[] =
    "index {}: the file ends after the odd block of {} bytes, without its fill byte";
// index, the byte found
inline constexpr char fill_byte_not_zero[] =
    "index {}: the fill byte after the odd block is {}, not 00";

// index, its block's first and last offset, the other index
inline constexpr char blocks_overlap[] =
    "the block of index {} (offsets {} to {}) overlaps the block of index {}";
// first and last offset, count
inline constexpr char bytes_unreached[] = "bytes {} to {} ({} bytes) are reached by no slot";

} // namespace glyphpak::reader_messages
