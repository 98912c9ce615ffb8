// SPDX-License-Identifier: MIT
// ginger end to end, headless: the menu, the pictures after so many steps compared pixel
// for pixel with an orbit and a mapping computed here, the report for a missing mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "pc/video/palette.hpp"
#include "run_program.hpp"

namespace {

using test_support::Ended;
using test_support::ProgramRun;

// Runs the built ginger program with scripted keys and compares its exit status, its output and
// the snapshot it leaves with values worked out here. run_ginger starts the program and loads the
// picture, expected_picture replays the same orbit in long double rounded to single, and the tests
// compare the two framebuffers whole, so one pixel out of place fails. The menu tests also rely on
// a run without a snapshot leaving an empty picture.
const std::string menu_lines = "Select Video mode\nC - CGA\nE - EGA\nH - Hercules\nV - VGA\n";

struct GingerRun {
    Ended outcome;
    pc::DecodedImage picture;
};

// The folder object lives only for this call, so the snapshot is decoded into the result before
// returning and no path to it is handed out.
GingerRun run_ginger(const std::string& keys, const std::string& adapter = "vga") {
    test_support::TemporaryFolder folder;
    ProgramRun run;
    run.program = test_support::program_folder() + "/ginger";
    run.environment = {{"RETROPC_DISPLAY", "headless"},
                       {"RETROPC_KEYS", keys},
                       {"RETROPC_ADAPTER", adapter},
                       {"RETROPC_SNAPSHOT", folder.file("shot.png")}};
    run.timeout = std::chrono::seconds(240);  // within the test's own limit, as generous
    GingerRun result{test_support::run_program(run), {}};
    // Without a snapshot file the picture stays as built by default, which the missing-mode test
    // recognises by its width of 0.
    if (std::filesystem::exists(folder.file("shot.png"))) {
        result.picture = test_support::read_snapshot(folder.file("shot.png"));
    }
    return result;
}

// The picture after `points` steps: the map in extended precision stored to single, the
// window (-12, -12)-(12, 12) mapped with ties to even, mode 12's colours by the count,
// which as a single stops at 2^24.
pc::Framebuffer expected_picture(int width, int height, int points, bool colour_by_count, std::uint8_t foreground) {
    pc::Framebuffer picture(width, height);
    // Scaling by width - 1 puts both window edges on pixels: x = 12 gives 24 * 639 / 24 = 639, the
    // last of 640 columns. The scale is rounded to double while the later products stay in long
    // double; changing either type can move a point that lies near a pixel boundary.
    const auto sx = static_cast<double>(static_cast<long double>(width - 1) / 24.0L);
    const auto sy = static_cast<double>(static_cast<long double>(height - 1) / 24.0L);
    float x = -0.1f;
    float y = 0;
    float count = 0;
    for (int n = 0; n < points; ++n) {
        // Once count is 16777216, the sum 16777217 rounds back to it as a single, so later points
        // all keep colour 16777216 % 15 = 1.
        count = static_cast<float>(count + 1.0L);
        // Both updates need the old x: the new x takes its absolute value, the new y is the old x
        // itself. From (-0.1, 0) the first step gives x = 1 - 0 + 0.1 = 1.1 and y = -0.1.
        const float before = x;
        x = static_cast<float>((1.0L - y) + std::fabs(static_cast<long double>(before)));
        y = before;
        // At 640 by 480 the first point gives 13.1 * 26.625 = 348.79, so column 349, and 12.1 *
        // 19.958 = 241.496, so row 241. Rows count downwards, hence 12 - y.
        const long column = lrintl((static_cast<long double>(x) + 12.0L) * sx);
        const long row = lrintl((12.0L - static_cast<long double>(y)) * sy);
        const auto colour = colour_by_count ? static_cast<std::uint8_t>(static_cast<long>(count) % 15) : foreground;
        // Points outside the picture are dropped, not clamped, but they still advance the orbit
        // and the count.
        if (column >= 0 && column < width && row >= 0 && row < height) {
            picture.set(static_cast<int>(column), static_cast<int>(row), colour);
        }
    }
    return picture;
}

int lit_pixels(const pc::Framebuffer& picture) {
    int lit = 0;
    for (const auto pixel : picture.pixels()) lit += pixel != 0;
    return lit;
}

class StepsInModeTwelve : public ::testing::TestWithParam<int> {};

// <wait:N> lets N key checks find nothing; the key comes at the next, after N + 1 points.
TEST_P(StepsInModeTwelve, PictureMatchesTheOrbit) {
    const int waits = GetParam();
    const GingerRun run = run_ginger("v<wait:" + std::to_string(waits) + ">x");
    EXPECT_EQ(run.outcome.exit_status, 0);
    EXPECT_EQ(run.outcome.standard_output, menu_lines);
    EXPECT_EQ(run.outcome.standard_error, "");
    EXPECT_EQ(run.picture.palette, pc::standard_palette());
    EXPECT_EQ(run.picture.pixels, expected_picture(640, 480, waits + 1, true, 15));
}

// Waits of 13, 14 and 15 end on points 14, 15 and 16, coloured 14, 0 and 1. The last value goes 21
// points past 2^24, where the count no longer moves.
INSTANTIATE_TEST_SUITE_P(AroundTheColourWrapAndBeyond, StepsInModeTwelve,
                         ::testing::Values(13, 14, 15, 5000, 250000, 16777216 + 20),
                         [](const auto& param_info) { return "waits_" + std::to_string(param_info.param); });

TEST(GingerRun, AKeyWaitingAtTheStartGivesExactlyOnePoint) {
    // The first v picks the mode; the second is already waiting at the first key check.
    const GingerRun run = run_ginger("vv");
    EXPECT_EQ(run.outcome.exit_status, 0);
    pc::Framebuffer expected(640, 480);
    // (1.10000002, -0.100000001) in colour 1.
    expected.set(static_cast<int>(lrintl((1.10000002384185791015625L + 12) * static_cast<double>(639.0L / 24))),
                 static_cast<int>(lrintl((12 + 0.100000001490116119384765625L) * static_cast<double>(479.0L / 24))),
                 1);
    EXPECT_EQ(lit_pixels(expected), 1);
    EXPECT_EQ(run.picture.pixels, expected);
    // Ties expected_picture to the pixel placed by hand above, so the helper is checked against
    // something other than the program.
    EXPECT_EQ(run.picture.pixels, expected_picture(640, 480, 1, true, 15));
}

struct ModeRun {
    const char* name;
    const char* adapter;
    const char* key;
    int width, height;
    pc::Palette palette;
    std::uint8_t foreground;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the raw
// bytes of the struct.
void PrintTo(const ModeRun& m, std::ostream* out) { *out << m.name; }

class EachMode : public ::testing::TestWithParam<ModeRun> {};

TEST_P(EachMode, DrawsInTheModesDefaultColour) {
    const ModeRun& m = GetParam();
    const GingerRun run = run_ginger(std::string(m.key) + "<wait:3000>x", m.adapter);
    EXPECT_EQ(run.outcome.exit_status, 0);
    EXPECT_EQ(run.picture.palette, m.palette);
    // All 3001 points share one colour, so a later point cannot blot out an earlier one as colour
    // 0 does in mode 12.
    EXPECT_EQ(run.picture.pixels, expected_picture(m.width, m.height, 3001, false, m.foreground));
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, EachMode,
    ::testing::Values(ModeRun{"cga_mode_2", "cga", "c", 640, 200, pc::black_and_white_palette(), 1},
                      ModeRun{"vga_mode_2", "vga", "c", 640, 200, pc::black_and_white_palette(), 1},
                      ModeRun{"herc_mode_3", "herc", "h", 720, 348, pc::black_and_white_palette(), 1},
                      ModeRun{"ega_mode_9", "ega", "e", 640, 350, pc::standard_palette(), 15},
                      ModeRun{"ega64_mode_9", "ega64", "e", 640, 350, pc::standard_palette_prefix(4), 3}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(GingerMenu, IgnoresCapitalsOtherLettersArrowsAndFunctionKeys) {
    // The lower-case v near the end is the one answer. Three points after two waits show that no
    // ignored key was left over to stop the drawing early.
    const GingerRun run = run_ginger("VCEHabz1 <Up><Down><Left><Right><F1><F10><Home><Del><Esc><Enter>v<wait:2>x");
    EXPECT_EQ(run.outcome.exit_status, 0);
    EXPECT_EQ(run.outcome.standard_output, menu_lines) << "no prompt, no echo, no answer";
    EXPECT_EQ(run.picture.pixels, expected_picture(640, 480, 3, true, 15));
}

TEST(GingerMenu, AModeTheAdapterLacksIsReportedInTheTextMode) {
    const GingerRun run = run_ginger("v", "cga");
    EXPECT_EQ(run.outcome.exit_status, 1) << "a failed run says so";
    // The address names the mode switch in the menu's source.
    EXPECT_EQ(run.outcome.standard_output,
              menu_lines + "\nIllegal function call in module GINGER   at address 30F5:001E\n");
    EXPECT_EQ(run.outcome.standard_error, "");
    EXPECT_EQ(run.picture.pixels.width(), 0) << "no graphics mode was ever set: no snapshot";
}

TEST(GingerMenu, AScriptUsedUpAtTheMenuEndsTheRunWithInputEnded) {
    // Capitals are no answer, so these scripts run out with the menu still waiting.
    for (const char* keys : {"", "V", "VC<wait:5000>E"}) {
        const GingerRun run = run_ginger(keys);
        EXPECT_EQ(run.outcome.exit_status, 1) << keys;
        EXPECT_EQ(run.outcome.standard_error, "ginger: input ended\n") << keys;
        EXPECT_EQ(run.outcome.standard_output, menu_lines) << keys;
    }
}

}  // namespace
