// glyphpak-tool diff A B [--png FILE] [--pbm FILE] [--scale K]: what changed from A to B, font by
// font, for two packages, two font lists, a package and a list, or two definition files: the
// header values that differ, the codes added, removed and drawn otherwise, and each such glyph's
// rows side by side with the differing pixels marked. Exit 0 when they are the same, 1 when they
// differ, 2 on an error, as diff(1) does.
//
// glyphpak-tool diff --textconv FILE: a package, a list or a definition as text, one glyph after
// another, for version control to diff (git's textconv).
//
// A file that starts with the package magic is a package; a text whose first line after its
// comments is a FONTS: line or an entry ("<index> <file>") is a font list; any other text is a
// definition file.
#include "glyphpak/compare/change_picture.h"
#include "glyphpak/compare/change_text.h"
#include "glyphpak/compare/font_compare.h"
#include "glyphpak/compiler/compile_font.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/list/list_format.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "glyphpak/package/layout.h"
#include "glyphpak/text/scan.h"
#include "tools/commands.h"
#include "tools/commands/list_package.h"
#include "tools/commands/output_file.h"
#include "tools/commands/package_input.h"
#include "tools/commands/picture_output.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyphpak::tool {
namespace {

constexpr char command_name[] = "diff";
constexpr int exit_different = 1;

struct diff_options {
    std::string old_path;
    std::string new_path;
    std::string textconv;
    picture_options picture;
};

enum class input_kind { package, list, definition };

// One font of an input, its block copied out of the file it came from.
struct input_font {
    std::uint32_t index = 0; // 0 for a definition file's font
    std::vector<std::uint8_t> block;
    font_metadata metadata;

    font_view view() const { return font_view{{block.data(), block.size()}}; }
};

struct diff_input {
    std::string path;
    input_kind kind = input_kind::definition;
    byte_buffer bytes;             // a package's bytes, or the package a list makes
    std::vector<input_font> fonts; // in index order

    const input_font* font(std::uint32_t index) const {
        for (const input_font& font : fonts) {
            if (font.index == index) {
                return &font;
            }
        }
        return nullptr;
    }
};

bool starts_with_magic(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == package_magic_0 && bytes[1] == package_magic_1;
}

// A list's first line that is no comment names a folder or an entry; a definition's is a code
// alone or a glyph row.
bool looks_like_list(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end;
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == comment_mark) {
            continue;
        }
        if (line.starts_with(trim_white_space(directory_line_mark))) {
            return true;
        }
        const std::size_t digits = line.find_first_not_of("0123456789");
        return digits != 0 && digits != std::string_view::npos &&
               (line[digits] == ' ' || line[digits] == '\t');
    }
    return false;
}

bool package_fonts(diff_input& input, const font_metadata* metadata) {
    const package_contents contents = read_package({input.bytes.data(), input.bytes.size()});
    if (!contents.valid()) {
        package_input shown;
        shown.path = input.path;
        shown.contents = contents;
        report_errors(shown, command_name);
        say(command_name, message(msg::diff_not_a_package, input.path.c_str()));
        return false;
    }
    for (const package_font& font : contents.fonts) {
        input.fonts.push_back({font.index,
                               {font.block.begin(), font.block.end()},
                               metadata != nullptr ? metadata[font.index] : font_metadata{}});
    }
    return true;
}

// The compiler's errors only: a skipped code is how a font is drawn, not a fault.
class error_reporter final : public reporter {
  public:
    void report(const report_message& message) override {
        if (message.severity == message_severity::error) {
            out_.report(message);
        }
    }

  private:
    stderr_reporter out_{command_name};
};

// Compiles the bytes that were read to tell the input's kind, so the file is opened once and
// the text compiled is the text looked at.
bool definition_font(diff_input& input, const file_bytes& file) {
    const auto block = std::make_unique<font_block>();
    error_reporter out;
    compile_findings found;
    memory_source source(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    if (compile_font_source(input.path, source, *block, out, &found) == 0) {
        say(command_name, message(msg::diff_does_not_compile, input.path.c_str()));
        return false;
    }
    const font_view view = block->view();
    input.fonts.push_back({0, {view.bytes.begin(), view.bytes.end()}, std::move(found.metadata)});
    return true;
}

// Reads, and compiles where it is text, one input; false after saying why it cannot be used.
bool load_input(const std::string& path, diff_input& input) {
    input.path = path;
    file_bytes file = read_file_bytes(path, largest_package_size);
    if (!file.ok) {
        say(command_name, unreadable_file(path, file));
        return false;
    }
    if (starts_with_magic(file.bytes)) {
        input.kind = input_kind::package;
        input.bytes = std::move(file.bytes);
        return package_fonts(input, nullptr);
    }
    if (looks_like_list(file.bytes)) {
        input.kind = input_kind::list;
        const auto listed = std::make_unique<listed_package>();
        if (compile_list_package(path, command_name, *listed, {}, {msg::nothing_compared, false}) !=
            exit_ok) {
            return false;
        }
        input.bytes = byte_buffer(listed->bytes.data(), listed->bytes.size());
        return package_fonts(input, listed->metadata);
    }
    input.kind = input_kind::definition;
    return definition_font(input, file);
}

std::string font_title(const input_font& font) {
    return font.index == 0 ? std::string("font") : format_message("index %u", font.index);
}

std::string only_in(const input_font& font, const std::string& path) {
    return font_title(font) + ": only in " + path + " (" + font_summary(font.view()) + ")\n";
}

struct comparison {
    std::string text;
    std::vector<pictured_change> pictured;
};

std::string picture_label(const input_font& font, std::uint32_t code) {
    return font.index == 0 ? format_message("CODE %u", code)
                           : format_message("FONT %u CODE %u", font.index, code);
}

void compare_font(const diff_input& old_input, const diff_input& new_input,
                  const input_font& before, const input_font& after, comparison& out) {
    const std::string prefix = font_title(before) + ": ";
    const font_changes changes = compare_fonts(before.view(), after.view());
    out.text += font_changes_text(prefix, changes);
    // A package records nothing beside its blocks, so only two texts' records are compared.
    if (old_input.kind != input_kind::package && new_input.kind != input_kind::package) {
        out.text += metadata_changes_text(prefix, before.metadata, after.metadata);
    }
    for (const glyph_change& change : changes.glyphs) {
        out.pictured.push_back({picture_label(before, change.code), change, before.view().height(),
                                after.view().height()});
    }
}

comparison compare_inputs(const diff_input& old_input, const diff_input& new_input) {
    comparison out;
    for (std::uint32_t index = 0; index <= max_font_index; ++index) {
        const input_font* before = old_input.font(index);
        const input_font* after = new_input.font(index);
        if (before != nullptr && after != nullptr) {
            compare_font(old_input, new_input, *before, *after, out);
        } else if (before != nullptr) {
            out.text += only_in(*before, old_input.path);
        } else if (after != nullptr) {
            out.text += only_in(*after, new_input.path);
        }
    }
    if (out.text.empty() && old_input.kind != input_kind::definition &&
        !std::ranges::equal(old_input.bytes, new_input.bytes)) {
        out.text = "the fonts are the same; the packages' bytes differ (the order of the blocks, "
                   "or bytes no slot reaches)\n";
    }
    return out;
}

int write_text(const std::string& text) {
    stderr_reporter out(command_name);
    if (!write_output("", text, out)) {
        return exit_usage;
    }
    return exit_ok;
}

int draw_changes(const diff_options& options, const std::vector<pictured_change>& changes) {
    const change_picture_size size = change_picture_size_of(changes, options.picture.scale);
    if (!picture_size_acceptable(command_name, size.width, size.height, true)) {
        return exit_usage;
    }
    return write_pictures(command_name, render_changes(changes, options.picture.scale),
                          options.picture);
}

bool pictures_apart_from_inputs(const diff_options& options) {
    return pictures_apart_from_package(command_name, options.old_path, options.picture) &&
           pictures_apart_from_package(command_name, options.new_path, options.picture);
}

int run_diff(const diff_options& options) {
    if (!png_possible(command_name, options.picture) || !pictures_apart_from_inputs(options)) {
        return exit_usage;
    }
    diff_input old_input;
    diff_input new_input;
    if (!load_input(options.old_path, old_input) || !load_input(options.new_path, new_input)) {
        return exit_usage;
    }
    if ((old_input.kind == input_kind::definition) != (new_input.kind == input_kind::definition)) {
        say(command_name, message(msg::diff_kinds_differ));
        return exit_usage;
    }
    const comparison found = compare_inputs(old_input, new_input);
    if (options.picture.wants_file()) {
        const int status = draw_changes(options, found.pictured);
        if (status != exit_ok) {
            return status;
        }
    }
    if (found.text.empty()) {
        return exit_ok;
    }
    const int status =
        write_text("--- " + options.old_path + "\n+++ " + options.new_path + "\n" + found.text);
    return status == exit_ok ? exit_different : status;
}

int run_textconv(const std::string& path) {
    diff_input input;
    if (!load_input(path, input)) {
        return exit_usage;
    }
    std::string text;
    for (const input_font& font : input.fonts) {
        text += font_listing(font_title(font), font.view(), font.metadata);
    }
    return write_text(text);
}

} // namespace

command_run setup_diff(CLI::App& command) {
    auto options = std::make_shared<diff_options>();
    options->picture.scale = 4;
    CLI::Option* old_path =
        command.add_option("OLD", options->old_path, "package, font list or definition file");
    CLI::Option* new_path =
        command.add_option("NEW", options->new_path, "what OLD is compared with");
    CLI::Option* textconv = command.add_option(
        "--textconv", options->textconv,
        "print FILE (a package, list or definition) as text, one glyph after another, for "
        "git's textconv");
    textconv->excludes(old_path)->excludes(new_path);
    old_path->needs(new_path);
    command
        .add_option("--png", options->picture.png_path,
                    "also draw the changed glyphs, old, new and the differing pixels, as a PNG")
        ->excludes(textconv);
    command.add_option("--pbm", options->picture.pbm_path, "the same picture as a binary PBM file")
        ->excludes(textconv);
    command
        .add_option("--scale", options->picture.scale,
                    "draw each glyph pixel of the picture as K x K pixels (default 4)")
        ->check(CLI::Range(1, 100));
    return [options] {
        if (!options->textconv.empty()) {
            return run_textconv(options->textconv);
        }
        if (options->old_path.empty() || options->new_path.empty()) {
            say(command_name, message(msg::diff_two_files));
            return exit_usage;
        }
        return run_diff(*options);
    };
}

} // namespace glyphpak::tool
