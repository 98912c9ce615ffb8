// SPDX-License-Identifier: MIT
#include "pc/video/palette.hpp"

#include <array>

namespace pc {
namespace {

// Holds the standard colours as levels from 0 to 63 and converts them to 8-bit palettes through
// level_to_8bit: 21 becomes 85, 42 becomes 170 and 63 becomes 255. The shared palettes are built
// on first use and handed out by reference, while a prefix is a fresh copy.
struct Level63 {
    int r, g, b;
};

constexpr std::array<Level63, 16> standard_levels{{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};

Palette make_standard() {
    Palette palette;
    for (const auto& level : standard_levels) {
        palette.push_back({level_to_8bit(level.r), level_to_8bit(level.g), level_to_8bit(level.b)});
    }
    return palette;
}

}  // namespace

const Palette& standard_palette() {
    static const Palette palette = make_standard();
    return palette;
}

const Palette& black_and_white_palette() {
    static const Palette palette{{0, 0, 0}, {255, 255, 255}};
    return palette;
}

Palette standard_palette_prefix(int count) {
    const auto& all = standard_palette();
    // The count must be from 0 to 16, the table's length; 4 gives black, blue, green and cyan.
    return Palette(all.begin(), all.begin() + count);
}

}  // namespace pc
