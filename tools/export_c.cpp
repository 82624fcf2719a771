// glyphpak-tool export-c PACKAGE [--font N] --name NAME [-o FILE]: the package, or one font's
// block, as a C header for firmware that links its fonts in instead of loading a file:
// `static const uint8_t NAME[] = {...}` and `NAME_LENGTH`, with comments marking the header,
// each slot in use, each block's font header and offset table, each glyph record (code and
// width) and each fill byte. Only a package without errors is exported.
#include "glyphpak/log/message_format.h"
#include "tools/commands.h"
#include "tools/output_file.h"
#include "tools/package_input.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace glyphpak::tool {
namespace {

constexpr char command_name[] = "export-c";
constexpr std::size_t bytes_per_line = 16;

struct export_options {
    std::string path;
    std::uint32_t font = 0; // 0: the whole package
    std::string name;
    std::string output;
};

// A comment placed before the byte at `at` of the array.
struct mark {
    std::size_t at;
    std::string text;
};

void mark_block(const package_font& font, std::size_t base, std::vector<mark>& marks) {
    const font_view view = font.view();
    marks.push_back({base, format_message("index %u, font header: height %u, codes %u..%u, %s, "
                                          "maximum width %u",
                                          font.index, view.height(), view.first(), view.last(),
                                          view.proportional() ? "proportional" : "monospaced",
                                          view.max_width())});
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

void mark_slots(const package_contents& package, std::vector<mark>& marks) {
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

std::vector<mark> package_marks(const package_contents& package) {
    std::vector<mark> marks;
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

std::string hex_byte(std::uint8_t value) {
    return format_message("0x%02X,", static_cast<unsigned>(value));
}

// The bytes, 16 to a line, each mark's comment on its own line before its byte.
std::string array_body(std::span<const std::uint8_t> bytes, std::vector<mark> marks) {
    std::stable_sort(marks.begin(), marks.end(),
                     [](const mark& a, const mark& b) { return a.at < b.at; });
    std::string out;
    std::size_t next_mark = 0;
    std::size_t on_line = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        bool marked = false;
        while (next_mark < marks.size() && marks[next_mark].at == at) {
            if (on_line != 0) {
                out += '\n';
                on_line = 0;
            }
            out += "    /* " + marks[next_mark].text + " */\n";
            ++next_mark;
            marked = true;
        }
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

// The file's name as it may stand inside a C comment.
std::string comment_safe_name(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '*' || c == '/') {
            c = '_';
        }
    }
    return name;
}

std::string c_header(const export_options& options, std::span<const std::uint8_t> bytes,
                     std::vector<mark> marks) {
    const std::string what = options.font == 0
                                 ? comment_safe_name(options.path)
                                 : format_message("font index %u of %s", options.font,
                                                  comment_safe_name(options.path).c_str());
    const std::string length = std::to_string(bytes.size());
    std::string out = "/* " + what + " (" + length +
                      " bytes) as a C array, written by glyphpak-tool export-c. */\n";
    out += "#ifndef " + options.name + "_INCLUDED\n#define " + options.name + "_INCLUDED\n\n";
    out += "#include <stdint.h>\n\n";
    out += "#define " + options.name + "_LENGTH " + length + "u\n\n";
    out += "static const uint8_t " + options.name + "[" + length + "] = {\n";
    out += array_body(bytes, std::move(marks));
    out += "};\n\n#endif\n";
    return out;
}

int run_export_c(const export_options& options) {
    const auto input = load_package(options.path, command_name);
    if (!input) {
        return exit_usage;
    }
    const package_contents& package = input->contents;
    if (!package.valid()) {
        report_errors(*input);
        say(command_name, options.path + " has errors; nothing was exported");
        return exit_findings;
    }
    std::string header;
    if (options.font == 0) {
        header = c_header(options, package.bytes, package_marks(package));
    } else {
        const package_font* font = package.font(options.font);
        if (font == nullptr) {
            say(command_name,
                format_message("%s has no font at index %u", options.path.c_str(), options.font));
            return exit_findings;
        }
        std::vector<mark> marks;
        mark_block(*font, 0, marks);
        header = c_header(options, font->block, std::move(marks));
    }
    std::string error;
    if (!write_output(options.output, header, error, output_rules{{options.path}})) {
        say(command_name, error);
        return exit_usage;
    }
    return exit_ok;
}

// The name becomes C source, so it is held to what an identifier may be.
std::string check_c_identifier(const std::string& name) {
    const auto letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    const bool ok = !name.empty() && name.size() <= 200 && letter(name[0]) &&
                    std::all_of(name.begin(), name.end(),
                                [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
    return ok ? std::string()
              : "NAME must be a C identifier (letters, digits, _; not a digit first)";
}

} // namespace

command_run setup_export_c(CLI::App& command) {
    auto options = std::make_shared<export_options>();
    command.add_option("PACKAGE", options->path, "font package file")->required();
    command.add_option("--font", options->font, "export only the block of this font index")
        ->check(CLI::Range(1, 128));
    command.add_option("--name", options->name, "name of the C array")
        ->required()
        ->check(CLI::Validator(check_c_identifier, "C identifier"));
    command.add_option("-o,--output", options->output,
                       "header to write (default: standard output)");
    return [options] { return run_export_c(*options); };
}

} // namespace glyphpak::tool
