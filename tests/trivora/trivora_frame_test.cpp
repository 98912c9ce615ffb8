// SPDX-License-Identifier: MIT
// trivora's frame and driver in process, over a run-time of each test's own (headless, no
// keys). Runs that end the program run in a child process and leave their last screen
// in a snapshot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "pc/machine/current.hpp"
#include "pc/machine/machine.hpp"
#include "run_program.hpp"
#include "screen/screen.hpp"
#include "test_machine.hpp"
#include "trivora/trivora.hpp"

namespace {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

constexpr int hint_length = 21;

// trivora's run-time over a fresh headless machine, current while it lives: by default a
// keyboard nobody types on.
class Rig {
public:
    explicit Rig(std::string_view keys = "<wait:1>", std::string snapshot_path = {})
        : machine_(test_support::make_test_machine({.keys = keys, .snapshot_path = std::move(snapshot_path)})),
          runtime_(*machine_),
          current_(runtime_) {}

private:
    std::unique_ptr<pc::Machine> machine_;
    screen::Runtime runtime_;
    pc::Current<screen::Runtime> current_;
};

screen::Runtime& runtime() { return screen::current_runtime(); }

// The program as run() leaves it before its frames, in `mode`, with a window of
// (x1, y1)-(x2, y2): the tests' window from -0.5 to 0.5 shows every corner.
void prepare(std::int16_t mode, float points, float low = -0.5f, float high = 0.5f) {
    trivora::set_constants();
    trivora::points_per_picture = points;
    trivora::screen_mode = mode;
    // Through another mode, so the foreground starts at the mode's default.
    screen::set_screen_mode(mode == 12 ? 9 : 12);
    screen::set_screen_mode(mode);
    screen::clear_screen();
    trivora::allocate_corners();
    screen::set_window(low, low, high, high, 0);
}

// Where the run-time's window puts a world point (ties to even), as the tests' window has it.
Pixel pixel_of(float x, float y, float low = -0.5f, float high = 0.5f) {
    const long double sx = runtime().scale_x();
    const long double sy = runtime().scale_y();
    return {static_cast<int>(lrintl((static_cast<long double>(x) - low) * sx)),
            static_cast<int>(lrintl((static_cast<long double>(high) - y) * sy))};
}

PixelSet lit_pixels(const pc::Framebuffer& screen) {
    PixelSet lit;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.at(x, y) != 0) lit.insert({x, y});
    return lit;
}

Pixel corner_pixel(int corner, float phase) {
    trivora::corner_index = static_cast<float>(corner);
    trivora::place_corner(phase);
    return pixel_of(trivora::corner_x[corner], trivora::corner_y[corner]);
}

// ---------------------------------------------------------------- arithmetic

TEST(Corners, AtPhaseZeroFormTheTriangleInTheCircleOfRadiusHalf) {
    trivora::set_constants();
    trivora::allocate_corners();
    struct Corner {
        float x, y;
    };
    const Corner expected[] = {{-0.2499993f, 0.4330131f}, {-0.2500014f, -0.4330119f}, {0.5f, -2.5351817e-6f}};
    for (int k = 1; k <= 3; ++k) {
        trivora::corner_index = static_cast<float>(k);
        trivora::place_corner(0);
        EXPECT_NEAR(trivora::corner_x[k], expected[k - 1].x, 1e-7) << "corner " << k;
        EXPECT_NEAR(trivora::corner_y[k], expected[k - 1].y, 1e-7) << "corner " << k;
    }
    EXPECT_EQ(trivora::corner_y[3], -2.5351817e-6f);
}

TEST(Steps, TheRunTimesSequenceFromItsStartChoosesCorners322113) {
    const Rig rig;
    trivora::set_constants();
    std::string chosen;
    for (int i = 0; i < 6; ++i) chosen += std::to_string(static_cast<int>(trivora::corner_for(screen::random_unit())));
    EXPECT_EQ(chosen, "322113");
}

TEST(Steps, TheFirstStepsFromCornerOneAtPhaseZero) {
    trivora::set_constants();
    trivora::allocate_corners();
    for (int k = 1; k <= 3; ++k) {
        trivora::corner_index = static_cast<float>(k);
        trivora::place_corner(0);
    }
    struct Case {
        float corner;
        float folded_x, folded_y;  // as plotted
    };
    const Case cases[] = {
        {3, 0.1250004f, 0.2165053f},  // the run's first step; the fold leaves it
        {2, 0.2500004f, 0.0000006f},  // x moves to -0.2500004 and is folded back
    };
    for (const Case& c : cases) {
        float x = trivora::corner_x[1];
        float y = trivora::corner_y[1];
        trivora::move_and_fold(c.corner, x, y);
        EXPECT_NEAR(x, c.folded_x, 1e-7) << "toward " << c.corner;
        EXPECT_NEAR(y, c.folded_y, 1e-7) << "toward " << c.corner;
    }
}

TEST(Phase, AccumulatedInSinglePrecisionGivesTenThousandFramesNotAbove100) {
    float phase = 0;
    int frames = 0;
    while (!(phase > 100)) {
        if (frames == 100) { EXPECT_NEAR(phase, 0.9999993f, 1e-7); }
        if (frames == 1000) { EXPECT_NEAR(phase, 10.000134f, 1e-6); }
        if (frames == 9999) { EXPECT_NEAR(phase, 99.99295f, 1e-5); }
        phase = trivora::next_phase(phase);
        ++frames;
    }
    EXPECT_EQ(frames, 10000);
    EXPECT_NEAR(phase, 100.00295f, 1e-5);
}

TEST(PointsPerPicture, OnlyWholeNumbersFrom1To16777216ReachAFrame) {
    struct Case {
        float count;
        bool in_range;
    };
    const Case cases[] = {{1, true},      {2000, true},    {16777216.0f, true}, {0, false},
                          {-1, false},    {1.5f, false},   {0.5f, false},       {16777218.0f, false},
                          {1e30f, false}, {INFINITY, false}, {NAN, false}};
    for (const Case& c : cases) EXPECT_EQ(trivora::points_in_range(c.count), c.in_range) << c.count;
}

// ---------------------------------------------------------------- frames on the run-time

TEST(Frame, OnePointPerPicturePlotsTheThreeCornersAndOneStep) {
    const Rig rig;
    prepare(12, 1);
    trivora::draw_frame(0);
    EXPECT_EQ(trivora::step_count, 1.0f);
    PixelSet expected{pixel_of(trivora::corner_x[1], trivora::corner_y[1]),
                      pixel_of(trivora::corner_x[2], trivora::corner_y[2]),
                      pixel_of(trivora::corner_x[3], trivora::corner_y[3]),
                      pixel_of(trivora::point_x, trivora::point_y)};
    EXPECT_EQ(lit_pixels(runtime().machine().framebuffer()), expected);
    EXPECT_GE(trivora::point_x, 0.0f);
    EXPECT_GE(trivora::point_y, 0.0f);
}

// The colours the hint's character cells hold, but for 0.
std::set<int> hint_ink(const pc::Framebuffer& screen, int cell_width, int cell_height) {
    std::set<int> ink;
    for (int y = 0; y < cell_height; ++y)
        for (int x = 0; x < hint_length * cell_width; ++x)
            if (screen.at(x, y) != 0) ink.insert(screen.at(x, y));
    return ink;
}

struct HintCase {
    std::int16_t mode;
    int cell_height;
    bool coloured;
    int default_foreground;
};

void PrintTo(const HintCase& c, std::ostream* out) { *out << "mode " << c.mode; }

class Hint : public testing::TestWithParam<HintCase> {};

// The tests' window keeps corners and steps out of the hint's cells.
TEST_P(Hint, TakesTheDefaultFirstThenThePreviousFramesLastStepColour) {
    const Rig rig;
    const HintCase c = GetParam();
    prepare(c.mode, 25);
    trivora::show_frame(0);
    EXPECT_EQ(hint_ink(runtime().machine().framebuffer(), 8, c.cell_height), std::set<int>{c.default_foreground});
    const int last_step = static_cast<int>(trivora::chosen_corner);
    trivora::show_frame(0.01f);
    const int expected = c.coloured ? last_step : c.default_foreground;
    EXPECT_EQ(hint_ink(runtime().machine().framebuffer(), 8, c.cell_height), std::set<int>{expected});
    if (c.coloured) { EXPECT_EQ(runtime().foreground(), static_cast<int>(trivora::chosen_corner)); }
}

INSTANTIATE_TEST_SUITE_P(Modes, Hint,
                         testing::Values(HintCase{12, 16, true, 15}, HintCase{9, 14, true, 15},
                                         HintCase{2, 8, false, 1}),
                         [](const auto& test) { return "mode" + std::to_string(test.param.mode); });

std::uint32_t random_step(std::uint32_t state) { return (state * 16598013u + 12820163u) & 0xFFFFFFu; }

// One point a frame draws one random value a frame: the sequence counts the frames.
TEST(Animation, ShowsExactlyTenThousandFrames) {
    const Rig rig;
    prepare(2, 1);
    auto state = static_cast<std::uint32_t>(runtime().random_unit() * 16777216.0f);
    trivora::animate();
    const auto after = static_cast<std::uint32_t>(runtime().random_unit() * 16777216.0f);
    for (int frame = 0; frame < 10000; ++frame) state = random_step(state);
    EXPECT_EQ(after, random_step(state));
    EXPECT_NEAR(trivora::phase, 100.00295f, 1e-5);
}

// ---------------------------------------------------------------- keys, in a child

class Keys : public testing::Test {
protected:
    // The child is forked, not started again, so it writes to this test's folder.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
    // The child's machine, typed at with `script`: it leaves its last screen in the
    // parent's folder as it ends.
    [[nodiscard]] Rig typed(std::string_view script) const { return Rig(script, scratch_.file("shot.png")); }
    [[nodiscard]] PixelSet snapshot_pixels() const {
        return lit_pixels(test_support::read_snapshot(scratch_.file("shot.png")).pixels);
    }
    test_support::TemporaryFolder scratch_;
};

// The first check finds nothing; the key waiting at the second ends the run there.
TEST_F(Keys, DuringTheCornersEndTheRunRightAfterTheNextCornersPlot) {
    EXPECT_EXIT(
        {
            const Rig rig = typed("<wait:1>x");
            prepare(12, 50);
            trivora::draw_frame(0);
            std::_Exit(3);
        },
        testing::ExitedWithCode(0), "");
    const PixelSet seen = snapshot_pixels();
    const Rig rig;
    prepare(12, 50);
    EXPECT_EQ(seen, (PixelSet{corner_pixel(1, 0), corner_pixel(2, 0)}));
}

// The key arrives after the third corner's check: the frame's steps run to their end and
// the next frame stops at its first corner.
TEST_F(Keys, DuringTheStepsAreSeenAtTheNextFramesFirstCorner) {
    EXPECT_EXIT(
        {
            const Rig rig = typed("<wait:3>x");
            prepare(12, 50);
            trivora::draw_frame(0);
            if (trivora::step_count != 50) std::_Exit(4);
            screen::clear_screen();
            trivora::draw_frame(0.25f);
            std::_Exit(3);
        },
        testing::ExitedWithCode(0), "");
    const PixelSet seen = snapshot_pixels();
    const Rig rig;
    prepare(12, 50);
    EXPECT_EQ(seen, PixelSet{corner_pixel(1, 0.25f)});
}

}  // namespace

namespace {

// The corners are the one place trivora takes a sine and a cosine, and the builds' long
// doubles compute them differently (the x87's glibc functions, to a few units of a
// 64-bit last place; WebAssembly's 128-bit ones, rounded to 64 bits). Both store the
// same single when the value lies farther from a single's rounding boundary than their
// errors together, which this shows for every corner of all 10,000 frames.
TEST(TrivoraCorners, EverySineAndCosineLiesFarFromASinglesRoundingBoundary) {
    const auto margin_holds = [](long double value) {
        const float single = static_cast<float>(value);
        const long double below = (static_cast<long double>(single) + std::nextafter(single, -INFINITY)) / 2;
        const long double above = (static_cast<long double>(single) + std::nextafter(single, INFINITY)) / 2;
        const long double distance = std::min(std::fabs(value - below), std::fabs(value - above));
        return distance > 0x1p-60L * std::fabs(value);
    };
    float phase = 0;
    int checked = 0;
    while (!(phase > 100)) {
        for (int corner = 1; corner <= 3; ++corner) {
            const auto angle = static_cast<float>((((corner + static_cast<long double>(phase)) * 2) * 3.14159f) / 3);
            ASSERT_TRUE(margin_holds(std::cos(static_cast<long double>(angle)) * 0.5f)) << phase << ' ' << corner;
            ASSERT_TRUE(margin_holds(std::sin(static_cast<long double>(angle)) * 0.5f)) << phase << ' ' << corner;
            ++checked;
        }
        phase = static_cast<float>(static_cast<long double>(phase) + 0.01f);
    }
    EXPECT_EQ(checked, 3 * 10000);
}

}  // namespace
