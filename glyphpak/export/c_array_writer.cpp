/*
 * Formats byte arrays as C text with comments that tell what each stretch of the data holds.
 * package_marks and mark_block collect marks, each an offset and a text, and c_array_output lays
 * the bytes out around them. It gathers declarations and definitions apart, then puts the
 * definitions in a source file of their own or appends them to the header. The name checks at the
 * end are separate: c_array_output applies none of them and uses names as given.
 */
#include "glyphpak/export/c_array_writer.h"

#include "glyphpak/definition/format.h"
#include "glyphpak/log/message_format.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace glyphpak {
namespace {

constexpr std::size_t bytes_per_line = 16;

// An index is one more than its place in slots. Used slots get a mark each, while a run of empty
// ones shares a mark at its first slot, such as "slots of index 2 to 5: empty".
void mark_slots(const package_contents& package, std::vector<c_array_mark>& marks) {
    std::uint32_t index = min_font_index;
    while (index <= max_font_index) {
        const std::uint32_t value = package.slots[index - 1];
        if (value != 0) {
            marks.push_back(
                {slot_position(index), format_message("slot of index %u: offset %lu", index,
                                                      static_cast<unsigned long>(value))});
            ++index;
            continue;
        }
        const std::uint32_t first_empty = index;
        // The scan stops one past the run, so index - 1 is its last empty slot and equals
        // first_empty for a run of one.
        while (index <= max_font_index && package.slots[index - 1] == 0) {
            ++index;
        }
        marks.push_back(
            {slot_position(first_empty),
             first_empty == index - 1
                 ? format_message("slot of index %u: empty", first_empty)
                 : format_message("slots of index %u to %u: empty", first_empty, index - 1)});
    }
}

std::string hex_byte(std::uint8_t value) {
    return format_message("0x%02X,", static_cast<unsigned>(value));
}

// The bytes, 16 to a line, each mark's comment on its own line before its byte.
std::string array_body(std::span<const std::uint8_t> bytes, std::vector<c_array_mark> marks) {
    // The walk below needs ascending offsets, while package_marks adds its marks by kind. The
    // stable sort keeps marks of one offset in the order they were added.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const c_array_mark& a, const c_array_mark& b) { return a.at < b.at; });
    std::string out;
    std::size_t next_mark = 0;
    std::size_t on_line = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        bool marked = false;
        // Marks that share an offset get a comment line each. A mark at or past the end of the
        // bytes is not reached and leaves no comment.
        while (next_mark < marks.size() && marks[next_mark].at == at) {
            if (on_line != 0) {
                out += '\n';
                on_line = 0;
            }
            out += "    /* " + marks[next_mark].text + " */\n";
            ++next_mark;
            marked = true;
        }
        // A full line is closed when the next byte comes, not when it fills, so 16 bytes end with
        // just the one line break added after the loop.
        if (on_line == bytes_per_line && !marked) {
            out += '\n';
            on_line = 0;
        }
        out += on_line == 0 ? "    " : " ";
        out += hex_byte(bytes[at]);
        ++on_line;
    }
    if (on_line != 0) {
        out += '\n';
    }
    return out;
}

// NAME_font_2_map: the map of one font, beside its own arrays.
std::string map_name(const std::string& id, std::uint32_t index) {
    return format_message("%s_font_%u_map", id.c_str(), index);
}

// A C array of `type` holding `values`, eight to a line.
template <typename Value>
std::string typed_array(const std::string& type, const std::string& name,
                        const std::vector<Value>& values, const char* format) {
    std::string out =
        "static const " + type + " " + name + "[" + std::to_string(values.size()) + "] = {\n";
    // The last value ends its line even when the line is not full: 10 values give lines of 8 and
    // 2. The format must take an unsigned long, to which each value is cast.
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += i % 8 == 0 ? "    " : " ";
        out += format_message(format, static_cast<unsigned long>(values[i]));
        out += i % 8 == 7 || i + 1 == values.size() ? "\n" : "";
    }
    return out + "};\n";
}

// The map's arrays and the map, sorted by code point as the decoder's binary search needs them.
std::string code_map_text(const std::string& id, const c_array_font& font, bool split) {
    const code_map_entries& map = *font.map;
    const std::string name = map_name(id, font.index);
    const std::string count = std::to_string(map.code_points.size());
    std::string out = format_message(
        "\n/* Font %u: the code of each character it draws, by code point, for the UTF-8 calls;\n"
        " * a code point below %u that is not here is its own code. */\n",
        font.index, map.identity_below);
    // NULL stands for each array the map goes without. An empty map keeps all three and a count of
    // 0, as standard C has no arrays of length zero.
    std::string points = "NULL";
    std::string wide_points = "NULL";
    std::string codes = "NULL";
    unsigned first_code = 0;
    if (!map.code_points.empty()) {
        // One of the two code point arrays is written, 32-bit for a wide map and 16-bit otherwise;
        // the other pointer stays NULL.
        if (map.wide()) {
            wide_points = name + "_code_points";
            out += typed_array("uint32_t", wide_points, map.code_points, "0x%05lXu,");
        } else {
            points = name + "_code_points";
            out += typed_array("uint16_t", points, map.code_points, "0x%04lXu,");
        }
        // Consecutive codes follow from the first one and the position, so they need no array:
        // with first code 32, the entry at position 3 has code 35.
        if (map.consecutive()) {
            first_code = map.codes.front();
        } else {
            codes = name + "_codes";
            out += typed_array("uint8_t", codes, map.codes, "0x%02lXu,");
        }
    }
    // The initialiser goes by position, so these six values must keep the order of
    // glyphpak_code_map's members. A split output leaves out static so that other sources can
    // reach the map.
    out += std::string(split ? "" : "static ") + "const glyphpak_code_map " + name + " = {" +
           points + ", " + wide_points + ", " + codes + ", " + count + "u, " +
           std::to_string(first_code) + "u, " + std::to_string(map.identity_below) + "u};\n";
    return out;
}

bool has_map_object(const c_array_font& font) {
    // A latin1 map gets no object, and its macro is a null pointer instead. The definitions, the
    // extern lines and the macros all go by this test, so a macro does not name a map that was not
    // written.
    return font.map && !font.map->latin1;
}

std::string font_maps(const std::string& id, const std::vector<c_array_font>& fonts) {
    std::string out;
    for (const c_array_font& font : fonts) {
        if (!font.map) {
            continue;
        }
        const std::string map = has_map_object(font) ? "(&" + map_name(id, font.index) + ")"
                                                     : "((const glyphpak_code_map *)0)";
        out += format_message("#define %s_FONT_%u_MAP %s\n", id.c_str(), font.index, map.c_str());
    }
    return out.empty() ? out : "\n" + out;
}

} // namespace

void mark_block(const package_font& font, std::size_t base, std::vector<c_array_mark>& marks) {
    // base is where the block starts in the array being written, and offsets inside the block are
    // added to it: a glyph at offset 600 of a block at 1000 is marked at 1600.
    const font_view view = font.view();
    marks.push_back(
        {base, format_message("index %u, font header: height %u, codes %u..%u, %s, "
                              "maximum width %u",
                              font.index, view.height(), view.first(), view.last(),
                              kind_word(view.proportional()).data(), view.max_width())});
    marks.push_back(
        {base + font_header_size, format_message("index %u, offset table: codes %u..%u", font.index,
                                                 view.first(), view.last())});
    for (std::uint32_t code = view.first(); code <= view.last(); ++code) {
        if (const auto glyph = view.glyph(code)) {
            marks.push_back({base + view.glyph_offset(code),
                             format_message("code %u, width %u", code, glyph->width)});
        }
    }
}

std::vector<c_array_mark> package_marks(const package_contents& package) {
    std::vector<c_array_mark> marks;
    marks.push_back({0, format_message("header: 1B 45, payload length %lu",
                                       static_cast<unsigned long>(package.payload_length))});
    mark_slots(package, marks);
    std::vector<std::size_t> marked_blocks;
    for (const package_font& font : package.fonts) {
        // Two slots may share a block; its bytes are marked once.
        if (std::find(marked_blocks.begin(), marked_blocks.end(), font.position) !=
            marked_blocks.end()) {
            continue;
        }
        marked_blocks.push_back(font.position);
        mark_block(font, font.position, marks);
        // A block of odd size is followed by one byte outside it: position 100 and size 37 put the
        // mark at 137.
        if ((font.size & 1) != 0) {
            marks.push_back({font.position + font.size, "fill byte"});
        }
    }
    for (const violation& found : package.violations) {
        if (found.code == violation_code::bytes_unreached) {
            marks.push_back({found.offset, found.text});
        }
    }
    return marks;
}

c_array_files c_array_output(const c_array_request& request, std::vector<c_array> arrays) {
    std::size_t total = 0;
    for (const c_array& array : arrays) {
        total += array.bytes.size();
    }
    const std::string& id = request.name;
    const bool split = !request.header_name.empty();
    const bool maps = std::any_of(request.fonts.begin(), request.fonts.end(),
                                  [](const c_array_font& font) { return font.map.has_value(); });
    const std::string title = "/* " + request.what + " (" + std::to_string(total) + " bytes) as " +
                              (arrays.size() == 1 ? "a C array" : "C arrays");
    c_array_files files;
    std::string& out = files.header;
    out = title + (split ? ", defined in " + request.source_name : std::string()) +
          ", written by glyphpak-tool export-c. */\n";
    out += "#ifndef " + id + "_INCLUDED\n#define " + id + "_INCLUDED\n\n";
    out += "#include <stdint.h>\n";
    // Latin1 maps count here too, since their null pointer macro also names the type
    // glyphpak_code_map.
    if (maps) {
        out += "#include \"glyphpak_font.h\"\n";
    }
    out += "\n";
    // The lengths come before the arrays because the extern declarations below use them as bounds.
    for (const c_array& array : arrays) {
        out += "#define " + array.name + "_LENGTH " + std::to_string(array.bytes.size()) + "u\n";
    }
    for (const c_array_font& font : request.fonts) {
        if (font.ascent) {
            out += format_message("#define %s_FONT_%u_ASCENT %uu\n", id.c_str(), font.index,
                                  *font.ascent);
        }
    }
    out += '\n';
    std::string definitions;
    for (c_array& array : arrays) {
        const std::string length = std::to_string(array.bytes.size());
        // A split array takes its bound from the header's macro, so declaration and definition
        // agree; a static one has the number itself. The marks are moved out, as they are not used
        // after this.
        definitions += std::string(split ? "" : "static ") + "const uint8_t " + array.name + "[" +
                       (split ? array.name + "_LENGTH" : length) + "] = {\n" +
                       array_body(array.bytes, std::move(array.marks)) + "};\n";
        if (split) {
            out += "extern const uint8_t " + array.name + "[" + array.name + "_LENGTH];\n";
        }
    }
    for (const c_array_font& font : request.fonts) {
        if (has_map_object(font)) {
            definitions += code_map_text(id, font, split);
            if (split) {
                out += "extern const glyphpak_code_map " + map_name(id, font.index) + ";\n";
            }
        }
    }
    if (split) {
        // The source includes its header first: it needs the length macros, and in C++ the extern
        // declarations there give these const objects external linkage.
        files.source = title + ", written by glyphpak-tool export-c. */\n#include \"" +
                       request.header_name + "\"\n\n" + definitions;
    } else {
        out += definitions;
    }
    out += font_maps(id, request.fonts);
    out += "\n#endif\n";
    return files;
}

std::string comment_safe_name(const std::string& path) {
    // Just the last part of the path is kept. Without "*" and "/" the name can neither close the
    // comment it is put in nor open another: "a*b.fnt" becomes "a_b.fnt". Each byte outside ASCII
    // turns into its own underscore, so one character may give several.
    std::string name = std::filesystem::path(path).filename().string();
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '*' || c == '/') {
            c = '_';
        }
    }
    return name;
}

namespace {

// A word reserved in either language is refused in both. The list is searched from front to back,
// so its order has no effect on the result.
constexpr std::string_view keywords[] = {
    // C99, C11 and C23
    "_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex", "_Decimal128", "_Decimal32",
    "_Decimal64", "_Generic", "_Imaginary", "_Noreturn", "_Static_assert", "_Thread_local",
    "alignas", "alignof", "auto", "bool", "break", "case", "char", "const", "constexpr", "continue",
    "default", "do", "double", "else", "enum", "extern", "false", "float", "for", "goto", "if",
    "inline", "int", "long", "nullptr", "register", "restrict", "return", "short", "signed",
    "sizeof", "static", "static_assert", "struct", "switch", "thread_local", "true", "typedef",
    "typeof", "typeof_unqual", "union", "unsigned", "void", "volatile", "while",
    // C++20 besides those
    "and", "and_eq", "asm", "bitand", "bitor", "catch", "char16_t", "char32_t", "char8_t", "class",
    "co_await", "co_return", "co_yield", "compl", "concept", "const_cast", "consteval", "constinit",
    "decltype", "delete", "dynamic_cast", "explicit", "export", "friend", "mutable", "namespace",
    "new", "noexcept", "not", "not_eq", "operator", "or", "or_eq", "private", "protected", "public",
    "reinterpret_cast", "requires", "static_cast", "template", "this", "throw", "try", "typeid",
    "typename", "using", "virtual", "wchar_t", "xor", "xor_eq"};

bool starts_with_any(std::string_view name, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view prefix) { return name.starts_with(prefix); });
}

// Takes `prefix` off the front of `rest` when it is there.
bool take(std::string_view& rest, std::string_view prefix) {
    // On a miss, rest stays as it was, so callers can chain alternatives with || and the first
    // that fits is taken.
    if (!rest.starts_with(prefix)) {
        return false;
    }
    rest.remove_prefix(prefix.size());
    return true;
}

// What follows [u]int or [U]INT in a type or macro of <stdint.h>: a width, "_least" or "_fast"
// and a width, "ptr" or "max" (in the case given). Takes it off `rest`.
bool take_int_kind(std::string_view& rest, bool upper) {
    // After "_least" or "_fast" a width must follow, so "ptr" and "max" are not tried then. For
    // "uint_fast16_t" the caller has taken "uint"; here "_fast" and "16" go, and "_t" is left for
    // the caller to compare.
    const bool sized =
        take(rest, upper ? "_LEAST" : "_least") || take(rest, upper ? "_FAST" : "_fast");
    if (!sized && (take(rest, upper ? "PTR" : "ptr") || take(rest, upper ? "MAX" : "max"))) {
        return true;
    }
    // Digits up to the end give npos, which min turns into the length. The width itself is not
    // checked, so int7_t counts as a name of the header too.
    const std::size_t digits = std::min(rest.find_first_not_of("0123456789"), rest.size());
    rest.remove_prefix(digits);
    return digits > 0;
}

// <stdint.h>: [u]intN_t, [u]int_leastN_t, [u]int_fastN_t, [u]intptr_t, [u]intmax_t, the macros
// of their limits, widths and constants, and its other limits.
bool is_stdint_name(std::string_view name) {
    std::string_view rest = name;
    // Once the front matches, the answer is final: "integer" leaves "eger", which starts with no
    // width, so it is no conflict.
    if (take(rest, "uint") || take(rest, "int")) {
        return take_int_kind(rest, false) && rest == "_t";
    }
    if (take(rest, "UINT") || take(rest, "INT")) {
        return take_int_kind(rest, true) &&
               (rest == "_MAX" || rest == "_MIN" || rest == "_WIDTH" || rest == "_C");
    }
    // Here the prefix alone decides, so SIZE_OF_FONT conflicts as well as SIZE_MAX.
    return starts_with_any(name, {"PTRDIFF_", "SIG_ATOMIC_", "SIZE_", "WCHAR_", "WINT_"});
}

} // namespace

const char* c_name_conflict(std::string_view name) {
    // The first reason that applies is returned, as a literal the caller must not release. The
    // form of the name is not looked at; is_c_identifier does that.
    if (std::find(std::begin(keywords), std::end(keywords), name) != std::end(keywords)) {
        return "a keyword of C or C++";
    }
    if (name == "main") {
        return "the program's entry point in C++";
    }
    if (is_stdint_name(name) || name == "glyphpak" ||
        starts_with_any(name, {"glyphpak_", "GLYPHPAK_"})) {
        return "a name the header uses";
    }
    return nullptr;
}

bool is_c_identifier(std::string_view name) {
    const auto letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    // The empty test must come before name[0] is read. Letters are compared as ranges, so the
    // locale has no say: "font_2" passes, "2font" does not. A keyword passes too and is left to
    // c_name_conflict.
    return !name.empty() && name.size() <= 200 && letter(name[0]) &&
           std::all_of(name.begin(), name.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

} // namespace glyphpak
