// SPDX-License-Identifier: MIT
// The orbit's first steps, bit for bit, and the colour rule of mode 12.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "ginger/ginger.hpp"

namespace ginger {
namespace {

// Steps the orbit from (-0.1, 0) and checks gingerbread_step and step_colour against fixed tables,
// comparing singles by their bits so that an error in the last place shows. gingerbread_step
// updates x and y in place, so each orbit test keeps its own pair and every call builds on the one
// before.
struct Step {
    float x, y;
    std::int16_t colour;
};

TEST(Gingerbread, FirstSixteenStepsAreExactSingles) {
    float x = -0.1f;
    float y = 0;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(x), 0xBDCCCCCDu);
    // Row n is the state after n steps, so each y repeats the x of the row above. Row 3 is x = 1 -
    // 1.1 + 2.2 = 2.1 with y = 2.2.
    const Step table[] = {
        {1.10000002f, -0.100000001f, 1}, {2.20000005f, 1.10000002f, 2},   {2.0999999f, 2.20000005f, 3},
        {0.899999857f, 2.0999999f, 4},   {-0.200000048f, 0.899999857f, 5}, {0.300000191f, -0.200000048f, 6},
        {1.50000024f, 0.300000191f, 7},  {2.20000005f, 1.50000024f, 8},    {1.69999981f, 2.20000005f, 9},
        {0.499999762f, 1.69999981f, 10}, {-0.200000048f, 0.499999762f, 11}, {0.700000286f, -0.200000048f, 12},
        {1.90000033f, 0.700000286f, 13}, {2.20000005f, 1.90000033f, 14},   {1.29999971f, 2.20000005f, 0},
        {0.0999996662f, 1.29999971f, 1},
    };
    float count = 0;
    for (const Step& expected : table) {
        count = count + 1;
        gingerbread_step(x, y);
        SCOPED_TRACE(count);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(expected.x));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(y), std::bit_cast<std::uint32_t>(expected.y));
        EXPECT_EQ(step_colour(count), expected.colour);
    }
}

TEST(Gingerbread, TheTieAtStepThreeGoesToEven) {
    float x = -0.1f;
    float y = 0;
    for (int i = 0; i < 3; ++i) gingerbread_step(x, y);
    // The exact sum 2.10000002384185791015625 lies halfway; the even single is below it.
    EXPECT_EQ(static_cast<long double>(x), 2.099999904632568359375L);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(x) & 1u, 0u);
}

TEST(Gingerbread, ColourFollowsTheCountUpToItsLastValue) {
    // 16777215 is 15 * 1118481, hence colour 0; one more is 2^24, the last value a single reaches
    // by adding 1.
    const std::pair<float, std::int16_t> table[] = {
        {1, 1}, {14, 14}, {15, 0}, {16, 1}, {30, 0}, {16777215.0f, 0}, {16777216.0f, 1},
    };
    for (const auto& [count, colour] : table) EXPECT_EQ(step_colour(count), colour) << count;
}

}  // namespace
}  // namespace ginger
