// glyphpak-tool extract PACKAGE DIR: one definition file per font (DIR/font_<index>.txt, every
// drawn code, the codes not drawn left out) and the font list DIR/fonts.lst, with the fonts in
// the order of their blocks, so that `glyphpak fonts.lst PACKAGE2` in DIR rebuilds the package
// byte for byte. What cannot round trip is said on standard error: bytes no slot reaches (a
// reused index) or two slots sharing a block (what the slots reach is still extracted, exit 0),
// and a font whose last code is not drawn, which no definition file can express (left out,
// exit 1). A package with errors is not extracted (exit 1). Files already in DIR are replaced
// only with --force, never through a symbolic link, and never the package itself.
#include "glyphpak/definition/writer.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "tools/commands.h"
#include "tools/commands/output_file.h"
#include "tools/commands/package_input.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace glyphpak::tool {
namespace {

constexpr char command_name[] = "extract";
constexpr char list_name[] = "fonts.lst";
constexpr char list_comment[] = "; Extracted by glyphpak-tool, fonts in the order of the package's "
                                "blocks: glyphpak fonts.lst PACKAGE rebuilds it\n";

struct extract_options {
    std::string path;
    std::string dir;
    bool force = false;
};

std::string definition_name(std::uint32_t index) {
    return format_message("font_%u.txt", index);
}

// The fonts in the order their blocks lie in the file, which is the order glyphpak writes them.
std::vector<const package_font*> fonts_in_file_order(const package_contents& package) {
    std::vector<const package_font*> fonts;
    for (const package_font& font : package.fonts) {
        fonts.push_back(&font);
    }
    std::stable_sort(fonts.begin(), fonts.end(), [](const package_font* a, const package_font* b) {
        return a->position < b->position;
    });
    return fonts;
}

void warn_no_round_trip(const package_input& input) {
    for (const violation& found : input.contents.violations) {
        say(command_name,
            message(msg::extract_no_round_trip, violation_line(input.path, found).c_str()));
    }
}

// The files of DIR are never reached through a symbolic link, and without --force nothing that
// is there is replaced (a file that arrives while extract runs included).
output_rules rules_for(const extract_options& options) {
    output_rules rules;
    rules.inputs = {options.path};
    rules.replace_existing = options.force;
    rules.follow_link = false;
    return rules;
}

// Names are UTF-8 here on every system (the arguments are taken so on Windows too); a path is
// made from them and spelled back in UTF-8, not in the C runtime's narrow code page.
std::filesystem::path path_of(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool write_file(const std::filesystem::path& path, const std::string& text,
                const output_rules& rules) {
    stderr_reporter out(command_name);
    if (!write_output(utf8_of(path), text, out, rules)) {
        return false;
    }
    return true;
}

// Every file extract would write is checked before the first is written, so that a refusal
// leaves DIR as it was.
bool outputs_acceptable(const std::vector<std::filesystem::path>& outputs,
                        const output_rules& rules) {
    for (const std::filesystem::path& output : outputs) {
        if (const std::optional<failure> refused = output_is_input(utf8_of(output), rules)) {
            say(command_name, *refused);
            return false;
        }
        std::error_code status_error;
        const auto status = std::filesystem::symlink_status(output, status_error);
        if (!rules.replace_existing && std::filesystem::exists(status)) {
            say(command_name, message(msg::output_exists, utf8_of(output).c_str()));
            return false;
        }
    }
    return true;
}

// The fonts a definition file can express: a font whose last code is not drawn is left out.
bool expressible(const package_font& font) {
    const font_view view = font.view();
    return view.glyph_offset(view.last()) != 0;
}

int run_extract(const extract_options& options) {
    const auto input = load_package(options.path, command_name);
    if (!input) {
        return exit_usage;
    }
    if (!input->contents.valid()) {
        report_errors(*input, command_name);
        say(command_name, message(msg::nothing_extracted, options.path.c_str()));
        return exit_findings;
    }
    warn_no_round_trip(*input);
    const std::filesystem::path dir = path_of(options.dir);
    std::error_code dir_error;
    std::filesystem::create_directories(dir, dir_error);
    if (dir_error) {
        say(command_name,
            message(msg::cannot_create, options.dir.c_str(), dir_error.message().c_str()));
        return exit_usage;
    }
    const std::vector<const package_font*> fonts = fonts_in_file_order(input->contents);
    const output_rules rules = rules_for(options);
    std::vector<std::filesystem::path> outputs;
    for (const package_font* font : fonts) {
        if (expressible(*font)) {
            outputs.push_back(dir / definition_name(font->index));
        }
    }
    outputs.push_back(dir / list_name);
    if (!outputs_acceptable(outputs, rules)) {
        return exit_usage;
    }
    int status = exit_ok;
    std::string list = list_comment;
    std::string written;
    for (const package_font* font : fonts) {
        const font_view view = font->view();
        if (!expressible(*font)) {
            say(command_name, message(msg::extract_last_code_empty, font->index, view.last()));
            status = exit_findings;
            continue;
        }
        const std::string name = definition_name(font->index);
        const std::string comment =
            format_message("font index %u, extracted by glyphpak-tool", font->index);
        if (!write_file(dir / name, definition_text(view, comment), rules)) {
            return exit_usage;
        }
        list += format_message("%u %s\n", font->index, name.c_str());
        written += utf8_of(dir / name) + "\n";
    }
    if (!write_file(dir / list_name, list, rules)) {
        return exit_usage;
    }
    written += utf8_of(dir / list_name) + "\n";
    stderr_reporter out(command_name);
    if (!write_output("", written, out)) {
        return exit_usage;
    }
    return status;
}

} // namespace

command_run setup_extract(CLI::App& command) {
    auto options = std::make_shared<extract_options>();
    command.add_option("PACKAGE", options->path, "font package file")->required();
    command.add_option("DIR", options->dir, "folder for the definition files and fonts.lst")
        ->required();
    command.add_flag("--force", options->force, "replace files that are already in DIR");
    return [options] { return run_extract(*options); };
}

} // namespace glyphpak::tool
