// glyphpak-tool specimen PACKAGE [--font N] --png FILE | --pbm FILE: every font of a package (or
// one) on one sheet: a title per font, then every code of its range in a grid of 16 columns,
// each with its number above its glyph; with --encoding NAME, each with the code point of the
// character it stands for in that code page.
#include "glyphpak/encoding/code_pages.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "glyphpak/render/font_sheet.h"
#include "tools/commands.h"
#include "tools/commands/code_page_option.h"
#include "tools/commands/picture_output.h"

#include <memory>
#include <optional>
#include <vector>

namespace glyphpak::tool {
namespace {

constexpr const char* command_name = "specimen";

struct specimen_request {
    std::string package_path;
    std::optional<std::uint32_t> font_index;
    std::string encoding;
    picture_options picture;
};

// Every valid font in index order; a font whose block is broken is named and left out.
std::vector<specimen_font> sheet_fonts(const package_input& package, const std::string& path) {
    std::vector<specimen_font> fonts;
    for (const package_font& font : package.contents.fonts) {
        if (font.valid) {
            fonts.push_back({font.index, font.view()});
        } else {
            say(command_name, message(msg::render_font_left_out, font.index, path.c_str(),
                                      first_fault_of(package, font).c_str()));
        }
    }
    if (fonts.empty()) {
        say(command_name, message(msg::render_no_valid_font, path.c_str()));
    }
    return fonts;
}

int run_specimen(const specimen_request& request) {
    if (!request.picture.wants_file()) {
        say(command_name, message(msg::render_no_picture_file));
        return exit_usage;
    }
    const code_page* page = nullptr;
    if (!encoding_option(command_name, request.encoding, page)) {
        return exit_usage;
    }
    if (!png_possible(command_name, request.picture) ||
        !pictures_apart_from_package(command_name, request.package_path, request.picture)) {
        return exit_usage;
    }
    const std::unique_ptr<package_input> package = load_package(request.package_path, command_name);
    if (!package) {
        return exit_usage;
    }
    if (const violation* fault = package_fault(package->contents); fault && !request.font_index) {
        say(command_name,
            message(msg::not_a_package, request.package_path.c_str(), fault->text.c_str()));
        return exit_findings;
    }
    std::vector<specimen_font> fonts;
    if (request.font_index) {
        const package_font* font = find_valid_font(command_name, *package, *request.font_index);
        if (font == nullptr) {
            return exit_findings;
        }
        fonts.push_back({font->index, font->view()});
    } else {
        fonts = sheet_fonts(*package, request.package_path);
        if (fonts.empty()) {
            return exit_findings;
        }
    }
    const specimen_code_page labels{page != nullptr ? page->name : nullptr,
                                    page != nullptr ? page->table : nullptr};
    if (page != nullptr) {
        for (specimen_font& font : fonts) {
            font.code_page = &labels;
        }
    }
    const specimen_size size = specimen_size_of(fonts, request.picture.scale);
    if (!picture_size_acceptable(command_name, size.width, size.height, true)) {
        return exit_usage;
    }
    return write_pictures(command_name, render_specimen(fonts, request.picture.scale),
                          request.picture);
}

} // namespace

command_run setup_specimen(CLI::App& command) {
    auto request = std::make_shared<specimen_request>();
    command.add_option("PACKAGE", request->package_path, "The font package")->required();
    command.add_option("--font", request->font_index, "Only the font of this index, 1 to 128")
        ->check(CLI::Range(min_font_index, max_font_index));
    command.add_option("--encoding", request->encoding,
                       "Label each cell with the code point its code stands for in this code "
                       "page: " +
                           code_page_names());
    add_picture_options(command, request->picture, false);
    return [request] { return run_specimen(*request); };
}

} // namespace glyphpak::tool
