// SPDX-License-Identifier: MIT
// Where the window draws a frame (window sizes x scaling x aspect) and its colours.
#include "pc/backends/window/window_view.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"

namespace pc {
namespace {

// One row of the layout table: the size of the output area and of the emulated mode, the two
// settings, and the plan they must give.
struct ViewCase {
    const char* name;
    Extent output;
    Extent mode;
    Scaling scaling;
    Aspect aspect;
    // The rectangle to draw into as x, y, width and height, then the whole-number enlargement
    // applied first on each axis, then the filter for the final stretch.
    ViewPlan expected;
};

void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.name; }

class ViewPlanning : public testing::TestWithParam<ViewCase> {};

TEST_P(ViewPlanning, PlacesTheFrame) {
    const auto& c = GetParam();
    EXPECT_EQ(plan_view(c.output, c.mode, c.scaling, c.aspect), c.expected) << c.name;
}

// Short names that keep each table row compact; whole stands for Scaling::integer.
constexpr auto sharp = Scaling::sharp;
constexpr auto whole = Scaling::integer;
constexpr auto smooth = Scaling::smooth;
constexpr auto four_three = Aspect::four_three;
constexpr auto square = Aspect::square;
constexpr auto linear = Filter::linear;
constexpr auto nearest = Filter::nearest;

// For 640x200 at 4:3 in 1920x1080 the height limits the frame: 1080 * 4 / 3 = 1440 wide, with
// (1920 - 1440) / 2 = 240 left on each side. Sharp rounds the prescale up per axis: 1440 / 640 =
// 2.25 becomes 3, and 1080 / 200 = 5.4 becomes 6. Integer scaling takes 2 across, and 5 down as
// the nearest to 960 / 200 = 4.8, giving 1280x1000. An odd remainder puts the spare column on the
// right: (1001 - 800) / 2 = 100. Windows smaller than the mode shrink it instead of cropping.
INSTANTIATE_TEST_SUITE_P(
    Windows, ViewPlanning,
    testing::Values(
        ViewCase{"exact size", {640, 480}, {640, 480}, sharp, four_three, {{0, 0, 640, 480}, {1, 1}, linear}},
        ViewCase{"exact double", {1280, 960}, {640, 480}, sharp, four_three, {{0, 0, 1280, 960}, {2, 2}, linear}},
        ViewCase{"wide screen pillarboxed, prescale rounded up",
                 {1920, 1080}, {640, 480}, sharp, four_three, {{240, 0, 1440, 1080}, {3, 3}, linear}},
        ViewCase{"640x200 shown 4:3", {1920, 1080}, {640, 200}, sharp, four_three, {{240, 0, 1440, 1080}, {3, 6}, linear}},
        ViewCase{"640x200 square letterboxed", {1920, 1080}, {640, 200}, sharp, square, {{0, 240, 1920, 600}, {3, 3}, linear}},
        ViewCase{"hercules 720x348 shown 4:3", {1440, 1080}, {720, 348}, sharp, four_three, {{0, 0, 1440, 1080}, {2, 4}, linear}},
        ViewCase{"one pixel over rounds to nearest", {641, 481}, {640, 480}, sharp, four_three, {{0, 0, 641, 481}, {2, 2}, linear}},
        ViewCase{"tall window letterboxed", {800, 1000}, {640, 350}, sharp, four_three, {{0, 200, 800, 600}, {2, 2}, linear}},
        ViewCase{"smaller window shrinks", {320, 240}, {640, 480}, sharp, four_three, {{0, 0, 320, 240}, {1, 1}, linear}},
        ViewCase{"smooth stretches once", {800, 600}, {720, 348}, smooth, four_three, {{0, 0, 800, 600}, {1, 1}, linear}},
        ViewCase{"smooth off-centre remainder", {1001, 600}, {640, 480}, smooth, four_three, {{100, 0, 800, 600}, {1, 1}, linear}},
        ViewCase{"integer square pixels", {1920, 1080}, {640, 480}, whole, four_three, {{320, 60, 1280, 960}, {1, 1}, nearest}},
        ViewCase{"integer 640x200 keeps near 4:3", {1920, 1080}, {640, 200}, whole, four_three, {{320, 40, 1280, 1000}, {1, 1}, nearest}},
        ViewCase{"integer 640x350 once", {640, 480}, {640, 350}, whole, four_three, {{0, 65, 640, 350}, {1, 1}, nearest}},
        ViewCase{"integer square aspect", {1920, 1080}, {640, 200}, whole, square, {{0, 240, 1920, 600}, {1, 1}, nearest}},
        ViewCase{"integer window too small shrinks", {320, 240}, {640, 480}, whole, four_three, {{0, 0, 320, 240}, {1, 1}, nearest}},
        ViewCase{"minimised window draws nothing", {0, 0}, {640, 480}, sharp, four_three, {}}),
    test_support::NamedByItsName{});

// The multiple applies to the mode after aspect correction. For 720x348 at 4:3 the base is
// 720x540; nine tenths of 3840x2160 is 3456x1944, where 1944 / 540 = 3.6 allows three times,
// 2160x1620. With square pixels 640x200 keeps its own shape and doubles to 1280x400.
TEST(InitialWindowSize, LargestWholeMultipleInNineTenthsOfTheDesktop) {
    EXPECT_EQ(initial_window_size({640, 480}, four_three, {1280, 1024}), (Extent{640, 480}));
    EXPECT_EQ(initial_window_size({640, 480}, four_three, {1920, 1080}), (Extent{1280, 960}));
    EXPECT_EQ(initial_window_size({640, 200}, four_three, {1920, 1080}), (Extent{1280, 960}));
    EXPECT_EQ(initial_window_size({640, 200}, square, {1920, 1080}), (Extent{1280, 400}));
    EXPECT_EQ(initial_window_size({720, 348}, four_three, {3840, 2160}), (Extent{2160, 1620}));
    EXPECT_EQ(initial_window_size({640, 480}, four_three, {800, 600}), (Extent{640, 480}));  // never below one
}

// Entries are packed as 0xAARRGGBB with full alpha. The table covers each value a byte can take,
// so a pixel beyond the palette, such as 16 here, reads opaque black and not memory past the end.
TEST(ArgbLookup, MapsEachColourNumberAndBlacksOutTheRest) {
    const ArgbLookup lookup = argb_lookup(standard_palette());
    EXPECT_EQ(lookup[0], 0xFF000000u);
    EXPECT_EQ(lookup[1], 0xFF0000AAu);   // blue
    EXPECT_EQ(lookup[6], 0xFFAA5500u);   // brown
    EXPECT_EQ(lookup[14], 0xFFFFFF55u);  // yellow
    EXPECT_EQ(lookup[15], 0xFFFFFFFFu);
    EXPECT_EQ(lookup[16], 0xFF000000u);
    EXPECT_EQ(lookup[255], 0xFF000000u);

    // Three different bytes per colour, so that swapped channels would show; greys would hide
    // them.
    const ArgbLookup mixed = argb_lookup(Palette{{1, 2, 3}, {0xFE, 0x80, 0x7F}});
    EXPECT_EQ(mixed[0], 0xFF010203u);
    EXPECT_EQ(mixed[1], 0xFFFE807Fu);

    // A palette longer than the table must fill it up to entry 255, with the surplus entries left
    // out.
    const ArgbLookup oversized = argb_lookup(Palette(300, Rgb{9, 9, 9}));
    EXPECT_EQ(oversized[255], 0xFF090909u);
}

TEST(ArgbLookup, ConvertsARowThroughTheTable) {
    const ArgbLookup lookup = argb_lookup(black_and_white_palette());
    const std::vector<std::uint8_t> row{0, 1, 1, 0, 7};
    // Filled beforehand with a value that is not in the table, so a pixel that to_argb failed to
    // write would show. The 7 in the row lies beyond the two-colour palette and must come out
    // black.
    std::vector<std::uint32_t> out(row.size(), 0x12345678u);
    to_argb(row, lookup, out.data());
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u}));
}

}  // namespace
}  // namespace pc
