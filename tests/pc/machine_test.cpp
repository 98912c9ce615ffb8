// Modes, the snapshot of the last graphics screen, and what the end hands back.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "pc/backends/headless.hpp"
#include "pc/machine.hpp"
#include "pc/snapshot.hpp"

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

TEST(MachineModes, NewModeStartsCleared) {
    Machine m("test", {}, ProcessStreams{}, make_headless_display(), make_no_source());
    m.set_graphics_mode(small_mode());
    m.plot(2, 2, 7);
    m.set_graphics_mode(small_mode());
    EXPECT_EQ(m.screen().at(2, 2), 0);
    EXPECT_EQ(m.mode().label(), "7x3, 16 colours");
}

}  // namespace
}  // namespace pc
