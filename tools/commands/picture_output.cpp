/*
 * Declares the picture options, vets a request before drawing and writes the finished bitmap as
 * PNG, PBM or both. The options fill a picture_options that the caller owns, and an empty path in
 * it means that the form was not asked for. Callers run png_possible, pictures_apart_from_package
 * and picture_size_acceptable first, because write_pictures repeats none of these checks. Each
 * refusal is said on standard error by the function that finds it.
 */
#include "tools/commands/picture_output.h"

#include "glyphpak/log/failure.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/render/pbm_writer.h"
#include "glyphpak/render/png_writer.h"
#include "tools/commands/output_file.h"
#include "tools/tool_command.h"

#include <cstdio>
#include <span>
#include <string_view>

namespace glyphpak::tool {
namespace {

constexpr std::uint32_t max_scale = 100;
constexpr std::uint32_t max_margin = 1000;

CLI::Validator colour_validator() {
    // CLI11 takes an empty string from a validator as acceptance and any other text as the error
    // to show.
    return CLI::Validator(
        [](std::string& text) {
            return parse_colour(text) ? std::string()
                                      : message(msg::option_not_a_colour, text.c_str()).text;
        },
        "RRGGBB");
}

CLI::Validator file_name_validator() {
    return CLI::Validator(
        [](std::string& text) {
            // An empty name must stop here: later code reads an empty path as "not asked for", so
            // the option would be ignored without a word.
            return text.empty() ? message(msg::option_empty_file_name).text : std::string();
        },
        "FILE");
}

bool is_the_package(const std::string& picture_path, const platform::path_facts& package) {
    // An option that was not given has an empty path and is never looked up.
    return !picture_path.empty() &&
           platform::same_file(platform::look_up_path(picture_path.c_str()).identity,
                               package.identity);
}

bool write_picture_file(const char* command, const std::string& path,
                        std::span<const std::uint8_t> bytes) {
    stderr_reporter out(command);
    // Views the bytes as characters without copying them. The length travels along, so zero bytes
    // inside a PNG do not cut it short.
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!write_output(path, data, out)) {
        return false;
    }
    return true;
}

} // namespace

// `options` is bound by reference and filled when the command line is parsed, so it must outlive
// `command`'s parsing. The handles let the caller tie its own options to --png and --pbm.
picture_option_handles add_picture_options(CLI::App& command, picture_options& options,
                                           bool with_looks) {
    picture_option_handles handles;
    handles.png = command.add_option("--png", options.png_path, "Write the picture as a PNG file")
                      ->check(file_name_validator());
    handles.pbm =
        command.add_option("--pbm", options.pbm_path, "Write the picture as a binary PBM file")
            ->check(file_name_validator());
    command
        .add_option("--scale", options.scale,
                    with_looks ? "Draw each pixel as K x K pixels (default 1)"
                               : "Draw each glyph pixel as K x K pixels; the labels stay as they "
                                 "are (default 1)")
        ->check(CLI::Range(std::uint32_t{1}, max_scale));
    // Without the looks, margin and colours keep their defaults (0, black on white), which
    // write_pictures still reads.
    if (!with_looks) {
        return handles;
    }
    command
        .add_option("--margin", options.margin,
                    "Background pixels around the picture, after scaling (default 0)")
        ->check(CLI::Range(std::uint32_t{0}, max_margin));
    // The bare dereference of parse_colour relies on colour_validator having accepted the text
    // first. The colours need --png because a PBM holds only one bit per pixel.
    command
        .add_option_function<std::string>(
            "--fg", [&options](const std::string& text) { options.ink = *parse_colour(text); },
            "Ink colour of the PNG, RRGGBB (default 000000)")
        ->check(colour_validator())
        ->needs(handles.png);
    command
        .add_option_function<std::string>(
            "--bg",
            [&options](const std::string& text) { options.background = *parse_colour(text); },
            "Background colour of the PNG, RRGGBB (default FFFFFF)")
        ->check(colour_validator())
        ->needs(handles.png);
    return handles;
}

// Warnings are passed over. For a block at 4096 with errors at 100 and 5000, the text for 5000 is
// returned; with the error at 100 alone, that one serves as the fallback. Without errors the text
// is empty.
std::string first_fault_of(const package_input& package, const package_font& font) {
    const violation* first_error = nullptr;
    for (const violation& fault : package.contents.violations) {
        if (fault.warning) {
            continue;
        }
        if (fault.offset >= font.position) {
            return fault.text;
        }
        if (first_error == nullptr) {
            first_error = &fault;
        }
    }
    return first_error ? first_error->text : std::string();
}

bool png_possible(const char* command, const picture_options& options) {
    if (options.png_path.empty() || png_supported()) {
        return true;
    }
    // Reached only in a build without PNG support. An empty picture is encoded just to obtain the
    // encoder's own error text.
    say(command, *encode_png({}, {}).error);
    return false;
}

// 32768 x 32768 is exactly 2^30 pixels and passes. 40000 x 30000 is refused by its product of
// 1,200,000,000, although each side alone is within the limit.
bool picture_size_acceptable(const char* command, std::uint64_t width, std::uint64_t height,
                             bool for_file) {
    // The sides are tested first, so the product of two sides below 2^30 cannot overflow.
    if (width > max_picture_pixels || height > max_picture_pixels ||
        width * height > max_picture_pixels) {
        say(command, message(msg::render_picture_too_large, static_cast<unsigned long long>(width),
                             static_cast<unsigned long long>(height),
                             static_cast<unsigned long long>(max_picture_pixels)));
        return false;
    }
    // A picture without pixels is acceptable for the terminal, where it simply prints nothing to
    // speak of.
    if (for_file && (width == 0 || height == 0)) {
        say(command, message(msg::render_picture_empty, static_cast<unsigned long long>(width),
                             static_cast<unsigned long long>(height)));
        return false;
    }
    return true;
}

// write_picture_file passes no inputs to write_output, so nothing further on would stop a picture
// from replacing the package.
bool pictures_apart_from_package(const char* command, const std::string& package_path,
                                 const picture_options& options) {
    const platform::path_facts package = platform::look_up_path(package_path.c_str());
    for (const std::string* path : {&options.png_path, &options.pbm_path}) {
        if (is_the_package(*path, package)) {
            say(command, message(msg::render_picture_is_package, path->c_str()));
            return false;
        }
    }
    return true;
}

// The PNG goes first, and its failure ends the call before the PBM is tried. A PBM that fails
// leaves the finished PNG in place. Ink and background reach only the PNG.
int write_pictures(const char* command, const bitmap& picture, const picture_options& options) {
    if (!options.png_path.empty()) {
        const png_result png = encode_png(picture, {options.ink, options.background});
        if (!png.ok()) {
            say(command,
                message(msg::cannot_write, options.png_path.c_str(), png.error->text.c_str()));
            return exit_usage;
        }
        if (!write_picture_file(command, options.png_path, png.bytes)) {
            return exit_usage;
        }
    }
    if (!options.pbm_path.empty() &&
        !write_picture_file(command, options.pbm_path, encode_pbm(picture))) {
        return exit_usage;
    }
    return exit_ok;
}

} // namespace glyphpak::tool
