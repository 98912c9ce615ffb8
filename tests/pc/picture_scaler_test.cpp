// SPDX-License-Identifier: MIT
// The window's CPU scaling: what each setting makes of small odd-sized pictures, and a
// changed band redrawn alone giving the same pixels as the whole picture scaled again.
#include "pc/video/picture_scaler.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pc {
namespace {

// Small pictures written as ASCII art are scaled, and the results are compared with pixel values
// worked out by hand or with a second scaling of the whole picture. The art becomes 32-bit ARGB
// pixels through from_ascii, goes through scale_picture, and comes back as hex text through
// green_levels, so a failure prints as a readable grid. The last test drives PictureScaler itself,
// asking which rows a change reaches and then redrawing just those. The tests share these colours
// and no changing state, so their order is free.
constexpr std::uint32_t white = 0xFFFFFFFF;
constexpr std::uint32_t black = 0xFF000000;
constexpr std::uint32_t red = 0xFFFF0000;
constexpr std::uint32_t blue = 0xFF0000FF;

struct Picture {
    Extent size;
    std::vector<std::uint32_t> pixels;
};

// '#' white, '.' black, 'r' red, 'b' blue; one line a row.
Picture from_ascii(const std::string& art) {
    // The width is counted along the first row alone and the height at each newline, so rows need
    // equal lengths and the last needs its newline too: "#..\n.##\n" gives 3 by 2.
    Picture picture;
    for (const char c : art) {
        if (c == '\n') {
            ++picture.size.height;
            continue;
        }
        picture.pixels.push_back(c == '#' ? white : c == 'r' ? red : c == 'b' ? blue : black);
        if (picture.size.height == 0) ++picture.size.width;
    }
    return picture;
}

// The green channel's levels in hex, a line a row: grey pictures read as their levels.
std::string green_levels(const std::vector<std::uint32_t>& pixels, int width) {
    std::string out;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Two hex digits and the closing null need three bytes of the four.
        char level[4];
        std::snprintf(level, sizeof level, "%02x", (pixels[i] >> 8) & 0xFF);
        out += level;
        out += (i + 1) % std::size_t(width) == 0 ? '\n' : ' ';
    }
    return out;
}

struct ScaleCase {
    const char* name;
    const char* picture;
    Extent destination;
    Scaling scaling;
    const char* expected;  // green levels
};

// Smooth maps a target centre back to the source: for 3 pixels on 4, x = 1 lands at 1.5 * 3/4 -
// 0.5 = 0.625, so white weighs 0.375 and 255 * 0.375 rounds to 0x60. Sharp first doubles to six
// pixels, where the same centre lands at 1.75, a quarter white, or 0x40.
TEST(PictureScaler, EachSettingMakesThePictureAGpuShows) {
    // In the shrink from 4x2 to 2x1 the centres fall on pixel borders, at x = 1 and 3 and y = 1.
    // The later pixel wins there, so both results come from the white pixels of the second row.
    const ScaleCase cases[] = {
        {"integer doubles every pixel", "#..\n.##\n", {6, 4}, Scaling::integer,
         "ff ff 00 00 00 00\nff ff 00 00 00 00\n00 00 ff ff ff ff\n00 00 ff ff ff ff\n"},
        {"integer shrink takes the pixel under each centre", "#.#.\n.#.#\n", {2, 1}, Scaling::integer, "ff ff\n"},
        {"smooth blends neighbours, edges clamped", "#.#\n", {4, 1}, Scaling::smooth, "ff 60 60 ff\n"},
        // Enlarged twice first, so a pixel's own colour reaches further before the blend.
        {"sharp blends only at the whole-factor seams", "#.#\n", {4, 1}, Scaling::sharp, "ff 40 40 ff\n"},
        {"sharp at an exact multiple is nearest-neighbour", "#.\n", {6, 2}, Scaling::sharp,
         "ff ff ff 00 00 00\nff ff ff 00 00 00\n"},
        {"smooth blends across both axes", "#.\n.#\n", {3, 3}, Scaling::smooth, "ff 80 00\n80 80 80\n00 80 ff\n"},
    };
    for (const ScaleCase& c : cases) {
        const Picture picture = from_ascii(c.picture);
        EXPECT_EQ(green_levels(scale_picture(picture.pixels, picture.size, c.destination, c.scaling), c.destination.width),
                  c.expected)
            << c.name;
    }
}

// The middle pixel lies halfway between red and blue: 127.5 rounds up to 0x80 in both channels,
// while alpha blends 0xFF with 0xFF and stays full.
TEST(PictureScaler, ChannelsBlendApartAndStayOpaque) {
    const Picture picture = from_ascii("rb\n");
    EXPECT_EQ(scale_picture(picture.pixels, picture.size, {3, 1}, Scaling::smooth),
              (std::vector<std::uint32_t>{red, 0xFF800080, blue}));
}

// An empty source must give an empty result as well, since it has no pixel to clamp to.
TEST(PictureScaler, NothingToDrawForAnEmptySide) {
    const Picture picture = from_ascii("#.\n");
    EXPECT_TRUE(scale_picture(picture.pixels, picture.size, {0, 5}, Scaling::sharp).empty());
    EXPECT_TRUE(scale_picture({}, {0, 0}, {5, 5}, Scaling::smooth).empty());
}

TEST(PictureScaler, ScaleStepsPerSetting) {
    EXPECT_EQ(scale_steps({640, 200}, {1440, 1080}, Scaling::sharp), (ScaleSteps{{3, 6}, Filter::linear}));
    EXPECT_EQ(scale_steps({640, 480}, {320, 240}, Scaling::sharp), (ScaleSteps{{1, 1}, Filter::linear}));
    EXPECT_EQ(scale_steps({4, 4}, {40000, 8}, Scaling::sharp), (ScaleSteps{{2048, 2}, Filter::linear}));
    EXPECT_EQ(scale_steps({640, 480}, {1280, 960}, Scaling::integer), (ScaleSteps{{1, 1}, Filter::nearest}));
    EXPECT_EQ(scale_steps({640, 480}, {1000, 700}, Scaling::smooth), (ScaleSteps{{1, 1}, Filter::linear}));
}

// A picture with one row changed: the rows it reaches, redrawn over the old scaled
// picture, make exactly the new picture scaled whole.
TEST(PictureScaler, AChangedRowRedrawnAloneMatchesTheWholePictureScaled) {
    const Picture before = from_ascii("#..#.\n.#.#.\n..##.\n#...#\n.#.#.\n##..#\n.....\n");
    for (const Scaling scaling : {Scaling::integer, Scaling::smooth, Scaling::sharp}) {
        // An exact threefold enlargement, an uneven one and a shrink.
        for (const Extent destination : {Extent{15, 21}, Extent{13, 17}, Extent{4, 3}}) {
            for (int changed = 0; changed < before.size.height; ++changed) {
                Picture after = before;
                // Red appears nowhere in the old picture, so every pixel of the row really
                // changes.
                for (int x = 0; x < after.size.width; ++x) after.pixels[std::size_t(changed) * std::size_t(after.size.width) + std::size_t(x)] = red;
                const PictureScaler scaler(before.size, destination, scaling);
                std::vector<std::uint32_t> shown = scale_picture(before.pixels, before.size, destination, scaling);
                const auto [first, last] = scaler.rows_reached(changed, changed);
                // Both ends are inclusive, and first > last means no row is reached. Shrinking 7
                // rows to 3 by nearest pixel reads rows 1, 3 and 5, so a change in row 0 shows
                // nowhere.
                if (first <= last) {
                    // The target pointer starts at the first redrawn row, not at the top of the
                    // picture.
                    scaler.scale_rows(after.pixels, first, last, shown.data() + std::size_t(first * destination.width),
                                      destination.width);
                }
                EXPECT_EQ(shown, scale_picture(after.pixels, after.size, destination, scaling))
                    << "row " << changed << " at " << destination.width << "x" << destination.height << ", scaling "
                    << static_cast<int>(scaling);
            }
        }
    }
}

}  // namespace
}  // namespace pc
