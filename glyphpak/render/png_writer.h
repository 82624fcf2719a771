// A picture as a PNG file in memory, in the picture's two colours. Black ink on white (or white
// on black) is written as 1-bit grey, any other pair as a 1-bit palette of the two colours, so a
// rendering stays a few bytes per row. Builds without libpng link png_writer_absent.cpp instead,
// whose encode_png always fails saying so.
#pragma once

#include "glyphpak/log/failure.h"
#include "glyphpak/render/bitmap.h"
#include "glyphpak/render/colour.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphpak {

struct png_colours {
    rgb_colour ink = black;
    rgb_colour background = white;
};

struct png_result {
    std::vector<std::uint8_t> bytes;
    std::optional<failure> error; // none on success

    bool ok() const { return !error; }
};

// False in a build without libpng.
bool png_supported();

png_result encode_png(const bitmap& picture, const png_colours& colours);

} // namespace glyphpak
