// What glyphpak-tool render and specimen share: finding the fonts to draw, the picture file options
// (--png, --pbm, --scale, --margin, --fg, --bg) and writing the picture in the forms asked for.
#pragma once

#include "glyphpak/package/package_reader.h"
#include "glyphpak/render/bitmap.h"
#include "glyphpak/render/colour.h"
#include "tools/commands/package_input.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <memory>
#include <string>

namespace glyphpak::tool {

// Pictures of more pixels are refused before they are drawn (128 MiB of bits).
inline constexpr std::uint64_t max_picture_pixels = std::uint64_t{1} << 30;

struct picture_options {
    std::string png_path;
    std::string pbm_path;
    std::uint32_t scale = 1;
    std::uint32_t margin = 0;
    rgb_colour ink = black;
    rgb_colour background = white;

    bool wants_file() const { return !png_path.empty() || !pbm_path.empty(); }
};

// Declares --png, --pbm and --scale; with `with_looks` also --margin, --fg and --bg.
struct picture_option_handles {
    CLI::Option* png = nullptr;
    CLI::Option* pbm = nullptr;
};
picture_option_handles add_picture_options(CLI::App& command, picture_options& options,
                                           bool with_looks);

// The first error the reader found at or after the block's position, for the message.
std::string first_fault_of(const package_input& package, const package_font& font);

// Says so and returns false when PNG output was asked of a build without it.
bool png_possible(const char* command, const picture_options& options);

// Refuses (with a message) a picture of more than max_picture_pixels, and one of no pixels when
// it is for a file.
bool picture_size_acceptable(const char* command, std::uint64_t width, std::uint64_t height,
                             bool for_file);

// Refuses (with a message) a picture file that is the package file itself under any name.
bool pictures_apart_from_package(const char* command, const std::string& package_path,
                                 const picture_options& options);

// Writes the picture, as it is, to the PNG and PBM files asked for. Returns the exit status.
int write_pictures(const char* command, const bitmap& picture, const picture_options& options);

} // namespace glyphpak::tool
