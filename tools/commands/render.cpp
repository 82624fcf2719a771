// glyphpak-tool render PACKAGE --font N --text TEXT: draws a text in one font of a package, in
// the terminal as rows of "#" and "." (or half blocks with --blocks), or into PNG and PBM files.
// With --encoding NAME the text is UTF-8, turned into the font's codes through the code map that
// export-c writes for the firmware, so that the picture is the one the firmware draws.
#include "glyphpak/encoding/code_pages.h"
#include "glyphpak/export/code_map.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/render/terminal.h"
#include "glyphpak/render/text_layout.h"
#include "tools/commands.h"
#include "tools/commands/code_page_option.h"
#include "tools/commands/output_file.h"
#include "tools/commands/picture_output.h"

#include <bitset>
#include <memory>
#include <optional>

namespace glyphpak::tool {
namespace {

constexpr const char* command_name = "render";
constexpr std::uint32_t max_spacing = 1000;
// Marks a code point the code map lacks; with it set, no code is one the font draws.
constexpr std::uint32_t not_mapped = 0x80000000u;

struct render_request {
    std::string package_path;
    std::uint32_t font_index = 0;
    std::string text;
    bool blocks = false;
    // Left empty when --spacing is absent, so that the layout can choose by the kind of font. A
    // plain 0 could not be told from a spacing of 0 that was asked for.
    std::optional<std::uint32_t> spacing;
    std::uint32_t line_gap = 1;
    bool utf8 = false;
    std::string encoding;
    picture_options picture;
};

// The flag is tested first because a flagged code is also greater than max_char_code and would get
// the wrong sentence. 0x800020AC is named as U+20AC once the flag is masked off. Without a page no
// code carries the flag: decoded as plain UTF-8, U+20AC is code 8364 and falls under the second
// case.
void name_missing_codes(const std::vector<std::uint32_t>& codes, std::uint32_t font_index,
                        const code_page* page) {
    for (const std::uint32_t code : codes) {
        if (page != nullptr && (code & not_mapped) != 0) {
            say(command_name,
                message(msg::render_not_in_code_map, font_index, code & ~not_mapped, page->name));
        } else if (code > max_char_code) {
            say(command_name, message(msg::render_code_beyond_255, code));
        } else {
            say(command_name, message(msg::render_missing_code, font_index, code));
        }
    }
}

int write_to_terminal(const bitmap& picture, bool blocks) {
    const std::string text = blocks ? terminal_half_blocks(picture) : terminal_rows(picture);
    // When the console takes the text itself, the work is done. Otherwise the same text goes to
    // standard output, as the plain rows always do.
    if (blocks && platform::write_console_text(text)) {
        return exit_ok;
    }
    stderr_reporter out(command_name);
    if (!write_output("", text, out)) {
        return exit_usage;
    }
    return exit_ok;
}

// The text's code points as the font's codes, through the code map export-c writes beside the
// font for `page` (only the codes the font draws), looked up as the firmware's UTF-8 calls do.
void map_to_font_codes(std::vector<std::uint32_t>& codes, const font_view& font,
                       const code_page& page) {
    // Bit N is set when the font has a glyph for code N. Codes outside the font's range stay
    // clear, and so do gaps within it.
    std::bitset<256> drawn;
    // The last code is included. The 32-bit counter can step past 255, where an 8-bit one would
    // wrap to 0 and never finish.
    for (std::uint32_t code = font.first(); code <= font.last(); ++code) {
        drawn.set(code, font.glyph(code).has_value());
    }
    // A character that the code page has but the font does not draw is absent from this map, so it
    // is flagged below like one foreign to the page.
    const code_map_entries map = drawn_code_map(*page.table, drawn);
    for (std::uint32_t& code : codes) {
        // A line break is an instruction to the layout and not a character, so it must pass
        // through unmapped.
        if (code != line_break) {
            const std::optional<std::uint32_t> mapped = mapped_code(map, code);
            // Where the map gives 0x80 for U+20AC, the code becomes 0x80; where it gives nothing,
            // it becomes 0x800020AC. Unicode ends at 0x10FFFF, so the flag bit never collides with
            // a code point, and the original stays readable for the message.
            code = mapped ? *mapped : (not_mapped | code);
        }
    }
}

// Checks the options and the text before the package is read, then finds the font, maps the codes,
// measures, draws and writes. A font that cannot be used gives exit_findings; the other failures
// here give exit_usage.
int run_render(const render_request& request) {
    if (!png_possible(command_name, request.picture) ||
        !pictures_apart_from_package(command_name, request.package_path, request.picture)) {
        return exit_usage;
    }
    const code_page* page = nullptr;
    if (!encoding_option(command_name, request.encoding, page)) {
        return exit_usage;
    }
    // A code page implies UTF-8 even without --utf8, because the code map is searched by code
    // point. Otherwise each byte of the text is taken as a code.
    const bool utf8 = request.utf8 || page != nullptr;
    decoded_text text =
        decode_text(request.text, utf8 ? text_encoding::utf8 : text_encoding::latin1);
    if (!text.valid) {
        say(command_name,
            message(msg::render_not_utf8, static_cast<unsigned long>(text.error_offset)));
        return exit_usage;
    }
    const std::unique_ptr<package_input> package = load_package(request.package_path, command_name);
    if (!package) {
        return exit_usage;
    }
    const package_font* font = find_valid_font(command_name, *package, request.font_index);
    if (font == nullptr) {
        return exit_findings;
    }
    if (page != nullptr) {
        // Needs the font, since the map depends on its glyphs, and must precede measuring, since
        // widths belong to the font's codes.
        map_to_font_codes(text.codes, font->view(), *page);
    }
    const text_options options{request.spacing, request.line_gap};
    // Measuring alone gives the size, so a picture that is too large is refused before its bitmap
    // is made.
    const text_size size = measure_text(font->view(), text.codes, options);
    const picture_options& looks = request.picture;
    // The margin is added on both sides after scaling, as scaled_with_margin does below. A text of
    // 200 x 16 pixels at scale 3 with margin 10 makes 620 x 68.
    if (!picture_size_acceptable(command_name, size.width * looks.scale + 2 * looks.margin,
                                 size.height * looks.scale + 2 * looks.margin,
                                 looks.wants_file())) {
        return exit_usage;
    }
    const text_rendering rendering = render_text(font->view(), text.codes, options);
    // Missing glyphs are only told: the picture is still written with boxes in their place, and
    // the exit status does not change.
    name_missing_codes(rendering.missing_codes, request.font_index, page);
    const bitmap picture = scaled_with_margin(rendering.picture, looks.scale, looks.margin);
    if (!looks.wants_file()) {
        return write_to_terminal(picture, request.blocks);
    }
    return write_pictures(command_name, picture, looks);
}

} // namespace

command_run setup_render(CLI::App& command) {
    // CLI11 stores references to these fields and fills them after this function has returned.
    // Shared ownership, passed on to the returned callable, keeps them alive until the command
    // runs.
    auto request = std::make_shared<render_request>();
    command.add_option("PACKAGE", request->package_path, "The font package")->required();
    command.add_option("--font", request->font_index, "The font's index, 1 to 128")
        ->required()
        ->check(CLI::Range(min_font_index, max_font_index));
    command
        .add_option("--text", request->text,
                    "The text: bytes as codes 0 to 255; a line feed or \\n starts a new line, "
                    "\\\\ is a backslash")
        ->required();
    const picture_option_handles files = add_picture_options(command, request->picture, true);
    // Half blocks matter only on the terminal, so asking for them together with a picture file is
    // a usage error.
    command.add_flag("--blocks", request->blocks, "Draw with half blocks, two rows a line")
        ->excludes(files.png)
        ->excludes(files.pbm);
    command
        .add_option("--spacing", request->spacing,
                    "Pixels after each glyph (default 1 proportional, 0 monospaced)")
        ->check(CLI::Range(std::uint32_t{0}, max_spacing));
    command.add_option("--line-gap", request->line_gap, "Pixels between lines (default 1)")
        ->check(CLI::Range(std::uint32_t{0}, max_spacing));
    command.add_flag("--utf8", request->utf8,
                     "Decode the text as UTF-8; U+0000 to U+00FF are the codes 0 to 255");
    command.add_option("--encoding", request->encoding,
                       "Decode the text as UTF-8 and draw it through the code map of this code "
                       "page, as the firmware does: " +
                           code_page_names());
    // The request is read only when this is called, after parsing; here its fields still hold
    // their defaults.
    return [request] { return run_render(*request); };
}

} // namespace glyphpak::tool
