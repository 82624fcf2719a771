// glyphpak-tool info PACKAGE [--json]: one row per font (index, offset, block size, range, kind,
// maximum width, height, glyphs drawn, codes skipped) and the totals; --json writes the same as
// one JSON object. A package with errors still gets the rows of its valid fonts, and exit 1.
//
// The JSON is written with nlohmann-json: it escapes the package path (which may hold any bytes)
// correctly, and its writer is the same one the tests' JSON readers agree with.
#include "glyphpak/definition/format.h"
#include "glyphpak/log/message_format.h"
#include "tools/commands.h"
#include "tools/commands/output_file.h"
#include "tools/commands/package_input.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace glyphpak::tool {
namespace {

constexpr char command_name[] = "info";

struct info_options {
    std::string path;
    bool json = false;
};

// The two counts split the font's range between them, so together they come to last - first + 1.
struct font_figures {
    unsigned glyphs = 0;
    unsigned skipped = 0;
};

font_figures figures_of(const font_view& view) {
    font_figures figures;
    // Both ends of the range are included. The 32-bit counter lets the loop end when last() is
    // 255, where an 8-bit one would wrap to 0 and go on.
    for (std::uint32_t code = view.first(); code <= view.last(); ++code) {
        // An offset of 0 marks a code without a glyph. The conditional picks the counter itself,
        // which is then incremented: codes 32 to 34 with offset 0 at 33 give 2 glyphs and 1
        // skipped.
        ++(view.glyph_offset(code) != 0 ? figures.glyphs : figures.skipped);
    }
    return figures;
}

// Sums over the valid fonts only, so fonts can be lower than the number of fonts the package
// lists.
struct totals {
    unsigned fonts = 0;
    unsigned long bytes = 0; // block bytes, fill bytes excluded
    unsigned glyphs = 0;
    unsigned skipped = 0;
};

std::string info_text(const package_input& input) {
    const package_contents& package = input.contents;
    std::string out =
        format_message("%s: %s bytes, payload length %lu, %u fonts\n", input.path.c_str(),
                       std::to_string(package.bytes.size()).c_str(),
                       static_cast<unsigned long>(package.payload_length),
                       static_cast<unsigned>(package.fonts.size()));
    // The column widths here are repeated in the row format and the total format below; a change
    // to one has to be made in all three.
    out += "index  offset   size  codes     kind          max width  height  glyphs  skipped\n";
    totals sum;
    for (const package_font& font : package.fonts) {
        // Has to come before view() and the counting: an invalid font shows only its index and
        // offset, and adds nothing to the totals.
        if (!font.valid) {
            out += format_message("%5u  %6lu  not valid: glyphpak-tool check says why\n",
                                  font.index, static_cast<unsigned long>(font.offset));
            continue;
        }
        const font_view view = font.view();
        const font_figures figures = figures_of(view);
        // Built as one string so that it pads as one column; a range such as 100..255 fills the 8
        // characters exactly.
        const std::string codes = format_message("%u..%u", view.first(), view.last());
        out += format_message("%5u  %6lu  %5lu  %-8s  %-12s  %9u  %6u  %6u  %7u\n", font.index,
                              static_cast<unsigned long>(font.offset),
                              static_cast<unsigned long>(font.size), codes.c_str(),
                              kind_word(view.proportional()).data(), view.max_width(),
                              view.height(), figures.glyphs, figures.skipped);
        ++sum.fonts;
        sum.bytes += static_cast<unsigned long>(font.size);
        sum.glyphs += figures.glyphs;
        sum.skipped += figures.skipped;
    }
    // The empty strings hold the place of columns that have no sum, which keeps the block bytes,
    // glyphs and skipped codes under their headings.
    out += format_message("total  %6s  %5lu  %-8s  %-12s  %9s  %6s  %6u  %7u\n", "", sum.bytes, "",
                          "", "", "", sum.glyphs, sum.skipped);
    return out;
}

// Takes the same figures as the table. The ordered type writes keys in the order they are
// assigned, so moving an assignment changes the output.
std::string info_json(const package_input& input) {
    const package_contents& package = input.contents;
    // Starting from array() makes a package without fonts give [] instead of null.
    nlohmann::ordered_json fonts = nlohmann::ordered_json::array();
    totals sum;
    for (const package_font& font : package.fonts) {
        nlohmann::ordered_json row;
        row["index"] = font.index;
        row["offset"] = font.offset;
        row["valid"] = font.valid;
        // An invalid font's row ends after "valid": false, so a reader has to test that key before
        // looking for the size, the range or the counts.
        if (font.valid) {
            const font_view view = font.view();
            const font_figures figures = figures_of(view);
            row["size"] = font.size;
            row["first"] = view.first();
            row["last"] = view.last();
            row["kind"] = kind_word(view.proportional());
            row["max_width"] = view.max_width();
            row["height"] = view.height();
            row["glyphs"] = figures.glyphs;
            row["skipped"] = figures.skipped;
            ++sum.fonts;
            sum.bytes += static_cast<unsigned long>(font.size);
            sum.glyphs += figures.glyphs;
            sum.skipped += figures.skipped;
        }
        fonts.push_back(std::move(row));
    }
    nlohmann::ordered_json all;
    all["package"] = input.path;
    all["file_size"] = package.bytes.size();
    all["payload_length"] = package.payload_length;
    all["errors"] = package.error_count();
    all["warnings"] = package.warning_count();
    all["fonts"] = std::move(fonts);
    // A list of pairs that each begin with a string becomes a JSON object, not an array.
    all["totals"] = {{"fonts", sum.fonts},
                     {"size", sum.bytes},
                     {"glyphs", sum.glyphs},
                     {"skipped", sum.skipped}};
    // A path that is not UTF-8 is shown with replacement characters rather than refused.
    return all.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

int run_info(const info_options& options) {
    const auto input = load_package(options.path, command_name);
    if (!input) {
        return exit_usage;
    }
    stderr_reporter out(command_name);
    if (!write_output("", options.json ? info_json(*input) : info_text(*input), out)) {
        return exit_usage;
    }
    // Tested only after the output is written, so the rows of the valid fonts come out even when
    // the package has errors.
    if (!input->contents.valid()) {
        report_errors(*input, command_name);
        return exit_findings;
    }
    return exit_ok;
}

} // namespace

command_run setup_info(CLI::App& command) {
    // Shared with the returned function because CLI11 keeps references to these fields and fills
    // them while parsing, after this function has returned.
    auto options = std::make_shared<info_options>();
    command.add_option("PACKAGE", options->path, "font package file")->required();
    command.add_flag("--json", options->json, "write the same as one JSON object");
    return [options] { return run_info(*options); };
}

} // namespace glyphpak::tool
