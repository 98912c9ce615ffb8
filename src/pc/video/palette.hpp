// SPDX-License-Identifier: MIT
// Colour tables: one 8-bit RGB entry per colour number of a mode.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

using Palette = std::vector<Rgb>;

// A DAC level out of 63 as an 8-bit level: round(level * 255 / 63).
[[nodiscard]] constexpr std::uint8_t level_to_8bit(int level63) {
    return static_cast<std::uint8_t>((level63 * 255 * 2 + 63) / (63 * 2));
}

// The 16 standard colours of the EGA and VGA.
[[nodiscard]] const Palette& standard_palette();
// Colour 0 black, colour 1 white.
[[nodiscard]] const Palette& black_and_white_palette();
// The first `count` standard colours.
[[nodiscard]] Palette standard_palette_prefix(int count);

}  // namespace pc
