// SPDX-License-Identifier: MIT
// Modes, the snapshot of the last graphics screen, what the end hands back, and the
// machine's time on a stepped clock: the cursor's blink, the pace and the idle sleep.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "pc/backends/headless.hpp"
#include "pc/capture/snapshot.hpp"
#include "pc/images/gif.hpp"
#include "pc/machine/machine.hpp"
#include "test_machine.hpp"

namespace pc {
namespace {

VideoMode small_mode() {
    VideoMode mode;
    mode.width = 7;
    mode.height = 3;
    mode.palette = standard_palette();
    mode.font = &font_8x8();
    return mode;
}

class MachineEnd : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() / ("machine-test-" + std::to_string(::getpid()) + ".png");
    }
    void TearDown() override { std::filesystem::remove(path_); }

    std::unique_ptr<Machine> make(bool with_snapshot) {
        Settings settings;
        if (with_snapshot) settings.snapshot_path = path_.string();
        return std::make_unique<Machine>("test", settings, ProcessStreams{}, make_headless_display(), make_no_source());
    }
    Framebuffer snapshot() {
        std::ifstream in(path_, std::ios::binary);
        return decode_png({std::istreambuf_iterator<char>(in), {}}).pixels;
    }
    std::filesystem::path path_;
};

TEST_F(MachineEnd, SnapshotIsTheScreenAtExitWhileInGraphics) {
    auto m = make(true);
    m->set_graphics_mode(small_mode());
    m->plot(6, 2, 12);
    m->plot(7, 0, 9);  // off the screen: dropped
    EXPECT_EQ(m->finish(0), 0);
    Framebuffer expected(7, 3);
    expected.set(6, 2, 12);
    EXPECT_EQ(snapshot(), expected);
}

TEST_F(MachineEnd, SnapshotIsTheLastGraphicsScreenShownBeforeTextMode) {
    auto m = make(true);
    m->set_graphics_mode(small_mode());
    m->plot(1, 1, 5);
    m->set_text_mode();
    EXPECT_FALSE(m->in_graphics_mode());
    EXPECT_EQ(m->finish(0), 0);
    EXPECT_EQ(snapshot().at(1, 1), 5);
}

TEST_F(MachineEnd, NoSnapshotWithoutAGraphicsMode) {
    auto m = make(true);
    EXPECT_EQ(m->finish(0), 0);
    EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(MachineEnd, UnwritableSnapshotTurnsTheStatusIntoOne) {
    Settings settings;
    settings.snapshot_path = "/nonexistent-folder/shot.png";
    Machine m("test", settings, ProcessStreams{}, make_headless_display(), make_no_source());
    m.set_graphics_mode(small_mode());
    testing::internal::CaptureStderr();
    EXPECT_EQ(m.finish(0), 1);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, "test: snapshot not written: cannot write /nonexistent-folder/shot.png: No such file or directory\n");
}

// Standard output swapped for a closed descriptor or /dev/full while `write` runs; what
// finish() returns and says.
struct LostOutput {
    int status;
    std::string message;
};

LostOutput finish_with_lost_output(bool closed, int status) {
    std::fflush(stdout);
    testing::internal::CaptureStderr();  // first, so that its file cannot take descriptor 1
    const int saved = ::dup(STDOUT_FILENO);
    if (closed) {
        ::close(STDOUT_FILENO);
    } else {
        const int full = ::open("/dev/full", O_WRONLY);
        ::dup2(full, STDOUT_FILENO);
        ::close(full);
    }
    Machine m("test", {}, ProcessStreams{}, make_headless_display(), make_no_source());
    std::fputs("a result nobody will see", stdout);  // no line end: held until finish flushes
    LostOutput lost{m.finish(status), ""};
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    std::clearerr(stdout);
    lost.message = testing::internal::GetCapturedStderr();
    return lost;
}

TEST(MachineOutput, OutputThatNeverArrivedFailsTheRun) {
    const auto closed = finish_with_lost_output(true, 0);
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.message, "test: standard output: Bad file descriptor\n");
    const auto full = finish_with_lost_output(false, 0);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.message, "test: standard output: No space left on device\n");
    // A status of the program's own stays.
    EXPECT_EQ(finish_with_lost_output(true, 130).status, 130);
}

TEST_F(MachineEnd, FinishRunsOnce) {
    auto m = make(true);
    m->set_graphics_mode(small_mode());
    EXPECT_EQ(m->finish(3), 3);
    std::filesystem::remove(path_);
    EXPECT_EQ(m->finish(0), 0);
    EXPECT_FALSE(std::filesystem::exists(path_)) << "a second finish writes nothing";
}

// ---- recordings: which screen ends them

class MachineRecording : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() / ("machine-test-" + std::to_string(::getpid()) + ".gif");
    }
    void TearDown() override { std::filesystem::remove(path_); }

    std::unique_ptr<Machine> make() {
        Settings settings;
        settings.recording_path = path_.string();
        return std::make_unique<Machine>("test", settings, ProcessStreams{}, make_headless_display(), make_no_source(),
                                         std::vector<std::unique_ptr<InputSource>>{}, clock_);
    }
    // The last frame as a viewer sees it, and how it should look: `screen` centred on VGA's 720x480.
    std::vector<Rgb> last_frame() {
        std::ifstream in(path_, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const DecodedGif gif = decode_gif(bytes);
        GifPlayer player(gif.width, gif.height);
        for (const auto& frame : gif.frames) player.show(frame);
        return player.pixels();
    }
    static std::vector<Rgb> centred(const Framebuffer& screen, const Palette& palette) {
        std::vector<Rgb> shown(720u * 480u, Rgb{0, 0, 0});
        const int left = (720 - screen.width()) / 2;
        const int top = (480 - screen.height()) / 2;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x) shown[std::size_t(y + top) * 720 + x + left] = palette[screen.at(x, y)];
        return shown;
    }
    std::filesystem::path path_;
    test_support::SteppedClock clock_;
};

// Enough key checks that the machine looks at its clock at least once.
void check_keys(Machine& machine) {
    for (int i = 0; i < 2 * 4096; ++i) (void)machine.key_waiting();
}

// binomap's end: closegraph, then the process ends. The text screen never stood.
TEST_F(MachineRecording, AReturnToTextModeRightBeforeTheEndAddsNoFrame) {
    auto m = make();
    m->set_graphics_mode(small_mode());
    m->plot(1, 1, 5);
    Framebuffer shown = m->framebuffer();
    m->set_text_mode();
    EXPECT_EQ(m->finish(0), 0);
    EXPECT_EQ(last_frame(), centred(shown, standard_palette()));
}

// A text screen the program goes on in, for longer than the moment a return on the way
// out lasts, is recorded: the program's key checks offer it once it has stood.
TEST_F(MachineRecording, ATextScreenThatStandsIsRecorded) {
    auto m = make();
    m->set_graphics_mode(small_mode());
    m->plot(1, 1, 5);
    m->set_text_mode();
    testing::internal::CaptureStdout();  // text mode's text goes to standard output too
    m->write_text("back in text mode", light_grey_on_black);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "back in text mode");
    clock_.step(std::chrono::milliseconds(100));  // it stood twice the moment, and the cursor is still lit
    check_keys(*m);
    const std::vector<Rgb> recorded = (m->finish(0), last_frame());
    Monitor expected(Adapter::vga);
    expected.teletype().write("back in text mode", light_grey_on_black);
    expected.set_cursor_phase(CursorPhase::on);
    EXPECT_EQ(recorded, centred(expected.picture(), expected.palette()));
}

// ---- time, on a clock the test steps

class MachineTime : public ::testing::Test {
protected:
    std::unique_ptr<Machine> make(Settings settings = {}) {
        return std::make_unique<Machine>("test", std::move(settings), ProcessStreams{}, make_headless_display(),
                                         make_no_source(), std::vector<std::unique_ptr<InputSource>>{}, clock_);
    }
    test_support::SteppedClock clock_;
};

TEST_F(MachineTime, TheCursorBlinksSixteenRefreshesOnAndSixteenOff) {
    auto m = make();
    const auto blink = refresh_interval * cursor_blink_refreshes;
    check_keys(*m);
    EXPECT_EQ(m->monitor().cursor_phase(), CursorPhase::on);
    clock_.step(blink);
    check_keys(*m);
    EXPECT_EQ(m->monitor().cursor_phase(), CursorPhase::off);
    clock_.step(blink);
    check_keys(*m);
    EXPECT_EQ(m->monitor().cursor_phase(), CursorPhase::on);
}

// The pace sleeps until the clock has caught up with the writes made: 2,000 pixels at
// 1,000 a second take two seconds, to within one countdown of writes; unpaced, none. The
// same for a drawing loop that holds the writes, which counts them on its own and hands
// them over when its countdown runs out; the pixels land where the machine's own go.
TEST_F(MachineTime, ThePaceHoldsPixelWritesToTheirRate) {
    struct Case {
        std::optional<std::uint64_t> pixels_per_second;
        bool held;
        Clock::duration at_least, at_most;
    };
    const Case cases[] = {
        {1000, false, std::chrono::milliseconds(1990), std::chrono::milliseconds(2000)},
        {1000, true, std::chrono::milliseconds(1990), std::chrono::milliseconds(2000)},
        {std::nullopt, false, Clock::duration::zero(), Clock::duration::zero()},
        {std::nullopt, true, Clock::duration::zero(), Clock::duration::zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.pixels_per_second ? std::to_string(*c.pixels_per_second) : "unpaced") +
                     (c.held ? ", held" : ""));
        Settings settings;
        settings.pixels_per_second = c.pixels_per_second;
        auto m = make(settings);
        m->set_graphics_mode(small_mode());
        const auto start = clock_.now();
        if (c.held) {
            Machine::HeldWrites writes = m->hold_writes();
            for (int i = 0; i < 2000; ++i) writes.plot_inside(std::size_t(i % 7), std::size_t(i % 3), std::uint8_t(i % 5));
            m->give_back_writes(writes);
        } else {
            for (int i = 0; i < 2000; ++i) m->plot(i % 7, i % 3, std::uint8_t(i % 5));
        }
        const auto took = clock_.now() - start;
        EXPECT_GE(took, c.at_least);
        EXPECT_LE(took, c.at_most);
        // The last write of each pixel: i = 2000 - 21 + (the pixel's place in the 21).
        for (int i = 2000 - 21; i < 2000; ++i) EXPECT_EQ(m->framebuffer().at(i % 7, i % 3), i % 5);
    }
}

// Key checks that find nothing, with nothing drawn, written or typed for three refreshes,
// sleep until the next refresh; a pixel drawn meanwhile keeps the program awake.
TEST_F(MachineTime, KeyChecksSleepOnlyOnceNothingHappenedForThreeRefreshes) {
    auto m = make();
    m->set_graphics_mode(small_mode());
    check_keys(*m);
    EXPECT_EQ(clock_.waits(), 0) << "no time passed: busy, not idle";

    clock_.step(3 * refresh_interval);
    m->plot(1, 1, 2);
    check_keys(*m);
    EXPECT_EQ(clock_.waits(), 0) << "a pixel was drawn";

    clock_.step(3 * refresh_interval);
    const auto before = clock_.now();
    check_keys(*m);
    EXPECT_GE(clock_.waits(), 1) << "idle: it sleeps";
    EXPECT_GT(clock_.now(), before);
    EXPECT_LE(clock_.now() - before, 2 * refresh_interval) << "until the next refresh, not longer";
}

TEST(MachineModes, NewModeStartsCleared) {
    Machine m("test", {}, ProcessStreams{}, make_headless_display(), make_no_source());
    m.set_graphics_mode(small_mode());
    m.plot(2, 2, 7);
    m.set_graphics_mode(small_mode());
    EXPECT_EQ(m.framebuffer().at(2, 2), 0);
    EXPECT_EQ(m.mode().label(), "7x3, 16 colours");
}

}  // namespace
}  // namespace pc
