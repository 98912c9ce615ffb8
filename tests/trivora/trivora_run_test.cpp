// SPDX-License-Identifier: MIT
// The built trivora run headless as a user would: scripted entries, the whole 10,000
// frames, and the last frame's picture compared pixel for pixel with one worked out here
// from the description alone (its own random sequence, corners, steps and window).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "run_program.hpp"

namespace {

using test_support::Ended;

// One Mode value serves both halves of a comparison: the key and adapter choose the screen in the
// child process, while the sizes, colour flag and default colour drive the picture worked out
// here. If the two halves disagree, a test compares different screens.
struct Mode {
    char key;
    std::string adapter;
    int width, height;
    int cell_width, cell_height;
    bool coloured;
    int default_foreground;
};

const Mode vga{'v', "vga", 640, 480, 8, 16, true, 15};
// The adapter stays "vga" here, and the menu key alone picks the 350-line screen.
const Mode ega{'e', "vga", 640, 350, 8, 14, true, 15};
const Mode cga{'c', "vga", 640, 200, 8, 8, false, 1};
const Mode hercules{'h', "herc", 720, 348, 9, 14, false, 1};

// ---- the picture, worked out independently of the program

struct Sequence {
    // The state holds 24 bits and starts afresh in each Sequence, as it does in each run of the
    // program.
    std::uint32_t state = 0x50000;
    // The 32-bit product may wrap without harm, since the mask keeps only the low 24 bits. A
    // 24-bit state fits a float exactly, so the result is exact and stays below 1. From 0x50000
    // the first state is 11837123, giving about 0.7055, which chooses corner 3.
    float next() {
        state = (state * 16598013u + 12820163u) & 0xFFFFFFu;
        return static_cast<float>(state) / 16777216.0f;
    }
};

// Window (0, 0)-(0.5, 0.5), y up; nearest pixel, ties to even.
struct Window {
    // Pixels per world unit. 640x480 gives 639 / 0.5 = 1278 across and 479 / 0.5 = 958 down, so x
    // = 0.5 lands on the last column, 639, and y = 0 on the last row, 479.
    double sx, sy;
    explicit Window(const Mode& m)
        : sx(static_cast<double>((m.width - 1) / 0.5L)), sy(static_cast<double>((m.height - 1) / 0.5L)) {}
    void plot(pc::Framebuffer& screen, float x, float y, int colour) const {
        const long column = lrintl(static_cast<long double>(x) * sx);
        const long row = lrintl((0.5L - y) * sy);
        // Corners can have negative coordinates, which lie outside this window, so points off the
        // screen are dropped before set() is called.
        if (column >= 0 && column < screen.width() && row >= 0 && row < screen.height())
            screen.set(static_cast<int>(column), static_cast<int>(row), static_cast<std::uint8_t>(colour));
    }
};

// The screen after the last of the 10,000 frames (the hint's cells are not compared).
pc::Framebuffer last_frame(const Mode& m, int points) {
    // The picture depends on every random value drawn before it, so the sequence must run through
    // all the earlier frames, though none of them is drawn.
    Sequence random;
    const float pi = 3.14159f;
    float phase = 0;
    int colour = m.default_foreground;
    for (int frame = 0; frame < 9999; ++frame) {
        float r = 0;
        // Only the frame's last value is kept, because its step sets the colour carried into the
        // next frame. At least one point is needed for that value to exist.
        for (int i = 0; i < points; ++i) r = random.next();
        if (m.coloured) colour = static_cast<int>(std::floor(r * 3.0L)) + 1;
        // The phase must be built up by repeated single-precision additions. Their rounding errors
        // bring it to about 99.99295 after 9999 frames, and a plain 9999 * 0.01 would place the
        // corners elsewhere.
        phase = phase + 0.01f;
    }
    pc::Framebuffer screen(m.width, m.height);
    const Window window(m);
    // Corners are numbered 1 to 3, so element 0 is unused.
    float cx[4], cy[4];
    for (int k = 1; k <= 3; ++k) {
        // The angle is worked out in long double, then rounded to single before the cosine and
        // sine are taken. Rounding at another point could move a corner by a pixel.
        const auto a = static_cast<float>(((k + static_cast<long double>(phase)) * 2 * pi) / 3);
        cx[k] = static_cast<float>(std::cos(static_cast<long double>(a)) * 0.5L);
        cy[k] = static_cast<float>(std::sin(static_cast<long double>(a)) * 0.5L);
        // Corners take the colour left by the previous frame's last step and are plotted first, so
        // a step on the same pixel covers them.
        window.plot(screen, cx[k], cy[k], colour);
    }
    // Each frame sets out from corner 1, so no point position carries over between frames.
    float x = cx[1], y = cy[1];
    for (int i = 0; i < points; ++i) {
        const int k = static_cast<int>(std::floor(random.next() * 3.0L)) + 1;
        if (m.coloured) colour = k;
        x = static_cast<float>((cx[k] - static_cast<long double>(x)) * 0.5L + x);
        y = static_cast<float>((cy[k] - static_cast<long double>(y)) * 0.5L + y);
        // The fold follows the move, and the folded point is where the next step starts. At phase
        // 0, a step from corner 1 toward corner 2 gives x near -0.25, which becomes 0.25.
        x = std::fabs(x);
        y = std::fabs(y);
        window.plot(screen, x, y, colour);
    }
    return screen;
}

// Pixels that differ outside the hint's 21 character cells at row 1, column 1.
std::size_t differences(const pc::Framebuffer& seen, const pc::Framebuffer& wanted, const Mode& m) {
    // A size mismatch returns the largest size_t, which can't pass for zero differences, and keeps
    // at() within both pictures.
    if (seen.width() != wanted.width() || seen.height() != wanted.height()) return std::size_t(-1);
    std::size_t count = 0;
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); ++x)
            if (!(y < m.cell_height && x < 21 * m.cell_width)) count += seen.at(x, y) != wanted.at(x, y);
    return count;
}

// run() makes the child write its snapshot into the fixture's folder and picture() reads it back,
// so run() must come first. Each test has its own fixture object, and so its own folder.
class Trivora : public testing::Test {
protected:
    Ended run(const std::string& keys, const Mode& m) {
        test_support::ProgramRun program;
        program.program = test_support::program_folder() + "/trivora";
        program.environment = {{"RETROPC_DISPLAY", "headless"},
                               {"RETROPC_KEYS", keys},
                               {"RETROPC_ADAPTER", m.adapter},
                               {"RETROPC_SNAPSHOT", scratch_.file("shot.png")}};
        program.timeout = std::chrono::seconds(100);
        return test_support::run_program(program);
    }
    [[nodiscard]] pc::Framebuffer picture() const { return test_support::read_snapshot(scratch_.file("shot.png")).pixels; }

private:
    test_support::TemporaryFolder scratch_;
};

// The text stops just before the first "? " prompt, so that each test can append its own entries
// and replies.
const std::string banner =
    "\n\n\nTrivora Program, 'REAL TIME' Animation\nRecreated for the retropc collection, 2026\n\n\n\n"
    "Enter the number of points per picture\nThe higher the number the longer it takes.\nOn a fast computer try 2000\n";
const std::string menu = "Select Video mode\nC - CGA\nE - EGA\nH - Hercules\nV - VGA\n";

struct PictureCase {
    std::string name;
    Mode mode;
    int points;
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

// Trivora already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class Pictures : public Trivora, public testing::WithParamInterface<PictureCase> {};

// Every run here is all 10,000 frames, ending by itself.
TEST_P(Pictures, TheLastFrameIsTheOneWorkedOutHere) {
    const PictureCase c = GetParam();
    const Ended outcome = run(std::to_string(c.points) + "<Enter>" + c.mode.key, c.mode);
    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.exit_status, 0) << outcome.standard_error;
    // The typed count is echoed after the prompt, but the menu key is not.
    EXPECT_EQ(outcome.standard_output, banner + "? " + std::to_string(c.points) + "\n" + menu);
    const pc::Framebuffer seen = picture();
    EXPECT_EQ(differences(seen, last_frame(c.mode, c.points), c.mode), 0u);
    if (!c.mode.coloured) {
        for (const auto pixel : seen.pixels()) ASSERT_LE(pixel, 1) << "a two-colour mode shows one colour";
    }
}

// The case name becomes part of the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Trivora, Pictures,
                         testing::Values(PictureCase{"vga_1", vga, 1}, PictureCase{"vga_7", vga, 7},
                                         PictureCase{"ega_40", ega, 40}, PictureCase{"cga_25", cga, 25},
                                         PictureCase{"hercules_3", hercules, 3}),
                         [](const auto& test) { return test.param.name; });

TEST_F(Trivora, EntriesOutOfRangeOrNotNumbersAreAskedAgain) {
    // "abc" and "1e3x" are not numbers and get the redo message. The empty entry, 0.5, -2 and
    // 20000000 get the range message, and 3 is accepted.
    const Ended outcome =
        run("abc<Enter><Enter>0.5<Enter>-2<Enter>20000000<Enter>1e3x<Enter>3<Enter>v", vga);
    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.exit_status, 0) << outcome.standard_error;
    const std::string range = "The number of points must be a whole number from 1 to 16777216\n";
    EXPECT_EQ(outcome.standard_output, banner + "? abc\n\nRedo from start\n" + "? \n" + range + "? 0.5\n" + range +
                                           "? -2\n" + range + "? 20000000\n" + range +
                                           "? 1e3x\n\nRedo from start\n" + "? 3\n" + menu);
    // A matching picture also shows that the refused entries drew nothing from the random
    // sequence.
    EXPECT_EQ(differences(picture(), last_frame(vga, 3), vga), 0u);
}

// A script used up at the menu: its key can never come, so the run ends as a read at the
// end of the input does, rather than polling for ever.
TEST_F(Trivora, AScriptUsedUpAtTheMenuEndsTheRunWithInputEnded) {
    // The exponent form is accepted as a count, so the run gets as far as the menu before its keys
    // run out.
    const Ended outcome = run("1e3<Enter>", vga);
    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_EQ(outcome.standard_error, "trivora: input ended\n");
    EXPECT_EQ(outcome.standard_output, banner + "? 1e3\n" + menu);
}

}  // namespace
