// SPDX-License-Identifier: MIT
// The monitor's picture as a canvas's ImageData holds it: four bytes a pixel, red, green,
// blue and an opaque alpha, each pixel its colour number's palette entry. Pure, for the
// browser display and its tests.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc/video/framebuffer.hpp"
#include "pc/video/palette.hpp"

namespace pc {

// One RGBA pixel per colour number, in memory order; numbers past the palette are black.
using RgbaLookup = std::array<std::uint32_t, 256>;

[[nodiscard]] RgbaLookup rgba_lookup(const Palette& palette);
// `out` holds width x height pixels.
void to_rgba(const Framebuffer& picture, const RgbaLookup& lookup, std::span<std::uint32_t> out);

}  // namespace pc
