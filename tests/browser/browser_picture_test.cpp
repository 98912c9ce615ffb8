// SPDX-License-Identifier: MIT
// The picture as the canvas's ImageData takes it: red, green, blue and an opaque alpha in
// memory order, numbers past the palette black.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pc/backends/browser/browser_picture.hpp"

namespace pc {
namespace {

std::vector<std::uint8_t> bytes_of(const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> bytes(pixels.size() * 4);
    std::memcpy(bytes.data(), pixels.data(), bytes.size());
    return bytes;
}

TEST(BrowserPicture, EachPixelIsItsPaletteEntryInRgbaOrder) {
    Framebuffer picture(3, 2);
    picture.set(0, 0, 1);
    picture.set(1, 0, 2);
    picture.set(2, 0, 2);
    picture.set(0, 1, 3);  // past the palette
    picture.set(2, 1, 200);
    const Palette palette{{0, 0, 0}, {255, 85, 0}, {1, 2, 3}};
    std::vector<std::uint32_t> out(6);
    to_rgba(picture, rgba_lookup(palette), out);
    EXPECT_EQ(bytes_of(out), (std::vector<std::uint8_t>{
                                 255, 85, 0, 255,  1, 2, 3, 255,  1, 2, 3, 255,
                                 0, 0, 0, 255,     0, 0, 0, 255,  0, 0, 0, 255,
                             }));
}

TEST(BrowserPicture, TheStandardColoursAsSnapshotsHaveThem) {
    const auto lookup = rgba_lookup(standard_palette());
    std::vector<std::uint8_t> white(4);
    std::memcpy(white.data(), &lookup[15], 4);
    EXPECT_EQ(white, (std::vector<std::uint8_t>{255, 255, 255, 255}));
    std::vector<std::uint8_t> brown(4);
    std::memcpy(brown.data(), &lookup[6], 4);
    EXPECT_EQ(brown, (std::vector<std::uint8_t>{170, 85, 0, 255}));
}

}  // namespace
}  // namespace pc
