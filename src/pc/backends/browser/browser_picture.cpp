// SPDX-License-Identifier: MIT
#include "pc/backends/browser/browser_picture.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace pc {
namespace {

// Turns colour numbers into canvas pixels in two steps: the palette becomes a 256-entry table,
// then each pixel is one read from it. The table has an entry for every byte value, so the reads
// need no range check.
std::uint32_t rgba(Rgb colour) {
    const std::array<std::uint8_t, 4> bytes{colour.r, colour.g, colour.b, 0xFF};
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, bytes.data(), bytes.size());  // memory order, whatever the byte order
    return pixel;
}

}  // namespace

RgbaLookup rgba_lookup(const Palette& palette) {
    RgbaLookup lookup;
    // Fills the table first, because a short palette overwrites only its beginning.
    lookup.fill(rgba({}));
    const std::size_t count = std::min(palette.size(), lookup.size());
    std::transform(palette.begin(), palette.begin() + std::ptrdiff_t(count), lookup.begin(), rgba);
    return lookup;
}

void to_rgba(const Framebuffer& picture, const RgbaLookup& lookup, std::span<std::uint32_t> out) {
    const auto pixels = picture.pixels();
    // The transform writes one value per picture pixel, whatever the size of `out`.
    assert(out.size() == pixels.size() && "size the RGBA buffer to the picture");
    std::transform(pixels.begin(), pixels.end(), out.begin(), [&lookup](std::uint8_t colour) { return lookup[colour]; });
}

}  // namespace pc
