// glyphpak-tool show PACKAGE INDEX [CODE...]: draws the glyphs of one font back as rows of "."
// and "#", each under its code and width; with codes, only those. A code the font does not draw,
// an empty slot or a font that is not valid is said on standard error and gives exit 1.
#include "glyphpak/definition/format.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "tools/commands.h"
#include "tools/commands/output_file.h"
#include "tools/commands/package_input.h"

#include <memory>
#include <string>
#include <vector>

namespace glyphpak::tool {
namespace {

constexpr char command_name[] = "show";

struct show_options {
    std::string path;
    std::uint32_t index = 0;
    std::vector<std::uint32_t> codes;
};

std::string font_line(const package_font& font) {
    const font_view view = font.view();
    unsigned glyphs = 0;
    for (std::uint32_t code = view.first(); code <= view.last(); ++code) {
        glyphs += view.glyph_offset(code) != 0 ? 1u : 0u;
    }
    return format_message("index %u: height %u, codes %u..%u, %s, max width %u, %u glyphs\n",
                          font.index, view.height(), view.first(), view.last(),
                          kind_word(view.proportional()).data(), view.max_width(), glyphs);
}

// Appends to the caller's string and prints nothing itself. A glyph of width 3 and height 2 gives
// two rows of an indent and three marks; one of width 0 still gets its rows, each holding only the
// indent.
void draw_glyph(const glyph_view& glyph, std::uint32_t height, std::string& out) {
    out += format_message("code %u (width %u)\n", glyph.code, glyph.width);
    for (std::uint32_t y = 0; y < height; ++y) {
        out += "  ";
        for (std::uint32_t x = 0; x < glyph.width; ++x) {
            out += pixel_character(glyph.pixel(x, y));
        }
        out += '\n';
    }
}

// The drawing is gathered in one string and written last, so complaints about missing codes come
// before it.
int run_show(const show_options& options) {
    const auto input = load_package(options.path, command_name);
    if (!input) {
        return exit_usage;
    }
    const package_font* font = find_valid_font(command_name, *input, options.index);
    if (font == nullptr) {
        return exit_findings;
    }
    const font_view view = font->view();
    std::string out = font_line(*font);
    int status = exit_ok;
    if (options.codes.empty()) {
        // Without codes on the command line, slots that have no glyph are skipped in silence and
        // leave the status alone.
        for (std::uint32_t code = view.first(); code <= view.last(); ++code) {
            if (const auto glyph = view.glyph(code)) {
                draw_glyph(*glyph, view.height(), out);
            }
        }
    }
    // Codes are taken in the order given and a repeated one is drawn again; a missing one does not
    // stop those after it.
    for (const std::uint32_t code : options.codes) {
        if (const auto glyph = view.glyph(code)) {
            draw_glyph(*glyph, view.height(), out);
        } else {
            say(command_name, message(msg::no_glyph_for_code, font->index, code));
            status = exit_findings;
        }
    }
    stderr_reporter errors(command_name);
    // A failed write outranks a missing code: a status already set to exit_findings gives way to
    // exit_usage.
    if (!write_output("", out, errors)) {
        return exit_usage;
    }
    return status;
}

} // namespace

command_run setup_show(CLI::App& command) {
    // The parser fills these fields after this function has returned, so the callback shares
    // ownership to keep them alive until it runs.
    auto options = std::make_shared<show_options>();
    command.add_option("PACKAGE", options->path, "font package file")->required();
    command.add_option("INDEX", options->index, "font index, 1 to 128")
        ->required()
        ->check(CLI::Range(1, 128));
    command.add_option("CODE", options->codes, "codes to draw (default: every drawn code)")
        ->check(CLI::Range(0, 255));
    return [options] { return run_show(*options); };
}

} // namespace glyphpak::tool
