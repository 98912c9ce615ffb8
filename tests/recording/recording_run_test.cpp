// SPDX-License-Identifier: MIT
// Recordings of the built programs, headless, read back with giflib: the last frame is the
// run's snapshot, the delays add up to the run, the frames are the screens the program
// showed (the menu's text screen, then the orbit step by step), a paced run gives a frame
// every 20 ms, and a signal leaves a whole recording and snapshot behind.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <atomic>
#include <optional>
#include <vector>

#include "ginger_frames.hpp"
#include "pc/video/monitor.hpp"
#include "pc/video/palette.hpp"
#include "recorded.hpp"
#include "run_program.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using recorded::read_ginger_frames;
using recorded::strictly_increasing;
using test_support::Child;
using test_support::Ended;

// VGA: the text mode's 720x400 and mode 12's 640x480 together.
constexpr int logical_width = 720;
constexpr int logical_height = 480;


struct RecordedRun {
    Ended stopped;
    // From the recording's start to the run's end, as the folder saw them.
    std::optional<std::chrono::steady_clock::duration> took;
    pc::DecodedGif gif;
    pc::DecodedImage snapshot;
};

using TimePoint = std::chrono::steady_clock::time_point;

// When the run began and ended, seen in its folder while it runs: the recording's file is
// opened as the machine starts, just before the first frame (its writer looks into the
// folder then, for leftovers of killed runs), and the snapshot is the first name the end
// gives, right after the recording's clock stopped. Anything later (the encoder catching
// up, the process's exit) belongs to neither.
class RunSeenInFolder {
public:
    explicit RunSeenInFolder(const std::string& folder, std::string snapshot_name)
        : snapshot_name_(std::move(snapshot_name)), watch_(::inotify_init1(IN_CLOEXEC)) {
        if (watch_ >= 0) ::inotify_add_watch(watch_, folder.c_str(), IN_OPEN | IN_CREATE | IN_MOVED_TO);
        watcher_ = std::thread([this] { watch(); });
    }
    ~RunSeenInFolder() {
        stop_ = true;
        watcher_.join();
        if (watch_ >= 0) ::close(watch_);
    }
    RunSeenInFolder(const RunSeenInFolder&) = delete;
    RunSeenInFolder& operator=(const RunSeenInFolder&) = delete;

    // Once the program ended.
    [[nodiscard]] std::optional<std::chrono::steady_clock::duration> took() {
        stop_ = true;
        watcher_.join();
        watcher_ = std::thread([] {});
        if (!began_ || !ended_) return std::nullopt;
        return *ended_ - *began_;
    }

private:
    void watch() {
        alignas(inotify_event) char buffer[4096];
        while (!stop_ && watch_ >= 0) {
            pollfd ready{watch_, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0) continue;
            const auto now = std::chrono::steady_clock::now();
            const ssize_t length = ::read(watch_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const bool folder_itself = event->len == 0 && (event->mask & IN_ISDIR) != 0;
                if ((event->mask & IN_OPEN) != 0 && folder_itself && !began_) began_ = now;
                if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0 && event->len > 0 && snapshot_name_ == event->name) {
                    ended_ = now;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    std::string snapshot_name_;
    int watch_;
    std::atomic<bool> stop_{false};
    std::optional<TimePoint> began_;
    std::optional<TimePoint> ended_;
    std::thread watcher_;
};

// Runs `name` headless with `keys`, recording and taking a snapshot in a folder of its own.
RecordedRun record(const std::string& name, const std::string& keys, std::map<std::string, std::string> more = {}) {
    test_support::TemporaryFolder folder;
    const std::string gif = folder.file("run.gif");
    const std::string png = folder.file("run.png");
    std::map<std::string, std::string> environment{{"RETROPC_DISPLAY", "headless"}, {"RETROPC_KEYS", keys},
                                                   {"RETROPC_RECORD", gif}, {"RETROPC_SNAPSHOT", png}};
    environment.merge(more);
    fs::copy_file(test_support::program_folder() + "/EGAVGA.BGI", folder.file("EGAVGA.BGI"));
    RunSeenInFolder seen(folder.path(), "run.png");
    test_support::ProgramRun started = test_support::program_run(name, environment);
    started.working_directory = folder.path();
    started.standard_input.reset();
    RecordedRun run;
    run.stopped = Child(started).wait(100s);
    run.took = seen.took();
    if (fs::exists(gif)) run.gif = recorded::read_gif(gif);
    if (fs::exists(png)) run.snapshot = test_support::read_snapshot(png);
    return run;
}

// ------------------------------------------------------------ the last frame and the clock

struct WholeRun {
    const char* name;
    const char* program;
    const char* keys;
};

std::ostream& operator<<(std::ostream& out, const WholeRun& run) { return out << run.name; }

class WholeRunRecorded : public testing::TestWithParam<WholeRun> {};

// trivora ends by itself after its last picture, ginger at a key (both through the return
// to text mode on the way out), binomap after closegraph: none of those returns adds a frame.
TEST_P(WholeRunRecorded, EndsOnTheSnapshotAndLastsAsLongAsTheRun) {
    const auto run = record(GetParam().program, GetParam().keys);
    ASSERT_EQ(run.stopped.exit_status, 0) << run.stopped.standard_error;
    ASSERT_FALSE(run.gif.frames.empty());
    EXPECT_EQ(run.gif.width, logical_width);
    EXPECT_EQ(run.gif.height, logical_height);
    const auto wanted = recorded::centred(run.snapshot.pixels, run.snapshot.palette, logical_width, logical_height);
    std::size_t last_differences = 0;
    recorded::play(run.gif, [&](std::size_t, const pc::GifPlayer& shown) {
        last_differences = recorded::differences(shown, wanted);
    });
    EXPECT_EQ(last_differences, 0u) << "pixels of the last frame that differ from the snapshot";
    // The run from the recording's start to its end, within 20 ms; longer when the last
    // screen came sooner than 20 ms after the frame before and stands at that mark (then
    // by as much again as rounding to hundredths adds).
    ASSERT_TRUE(run.took) << "the folder never saw the recording made or the snapshot written";
    const double run_ms = std::chrono::duration<double, std::milli>(*run.took).count();
    const double recorded_ms = 10.0 * static_cast<double>(recorded::total_delay(run.gif));
    EXPECT_GE(recorded_ms, run_ms - 20) << run.gif.frames.size() << " frames";
    EXPECT_LE(recorded_ms, run_ms + 20 + 5) << run.gif.frames.size() << " frames";
}

INSTANTIATE_TEST_SUITE_P(Programs, WholeRunRecorded,
                         testing::Values(WholeRun{"trivora_2000_points", "trivora", "2000<Enter>v"},
                                         WholeRun{"ginger_vga", "ginger", "v<wait:2000000>x"},
                                         WholeRun{"binomap_after_closegraph", "binomap", "7<Enter><wait:20000>x"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// ------------------------------------------------------------ the frames are the screens

TEST(GingerRecorded, TheEmptyScreenThenTheMenuThenTheOrbitStepByStep) {
    const auto run = record("ginger", "<wait:100000000>v<wait:100000000>x");
    ASSERT_EQ(run.stopped.exit_status, 0) << run.stopped.standard_error;
    // The menu is seen while it waits for its key; the key comes after the wait.
    const auto frames = read_ginger_frames(run.gif, 100'000'010);
    EXPECT_EQ(frames.empty, 1u);
    EXPECT_GE(frames.menu, 1u);
    EXPECT_GE(frames.orbit, 2u);
    EXPECT_EQ(frames.other, 0u) << "frames that are neither the start, the menu nor the orbit";
    EXPECT_TRUE(strictly_increasing(frames.steps));
}

// 20,000 steps a second for 40,000 steps: about two seconds, a frame each 20 ms of them,
// each the orbit further on than the frame before.
TEST(GingerRecorded, APacedRunHasAFrameEveryTwentyMilliseconds) {
    const auto run = record("ginger", "v<wait:40000>x", {{"RETROPC_SPEED", "20000"}});
    ASSERT_EQ(run.stopped.exit_status, 0) << run.stopped.standard_error;
    const auto frames = read_ginger_frames(run.gif, 40'010);
    EXPECT_EQ(frames.other, 0u);
    EXPECT_GE(frames.orbit, 80u);
    EXPECT_LE(frames.orbit, 102u);
    EXPECT_TRUE(strictly_increasing(frames.steps));
    const long hundredths = recorded::total_delay(run.gif);
    EXPECT_GE(hundredths, 195) << "the pace sets the run's length: two seconds";
}

// ------------------------------------------------------------ a signal ends a recording run

class SignalWhileRecording : public testing::TestWithParam<int> {};

TEST_P(SignalWhileRecording, LeavesAWholeRecordingAndSnapshot) {
    const int signal_number = GetParam();
    test_support::TemporaryFolder folder;
    const std::string gif = folder.file("run.gif");
    const std::string png = folder.file("run.png");
    // The orbit for as long as it takes: the script ends, and the loop keeps drawing.
    test_support::ProgramRun run = test_support::program_run(
        "ginger", {{"RETROPC_KEYS", "v"}, {"RETROPC_RECORD", gif}, {"RETROPC_SNAPSHOT", png}});
    run.working_directory = folder.path();
    run.standard_input.reset();
    Child ginger(run);
    // Frames of the orbit reach the file while it runs, before it has its name.
    ASSERT_TRUE(ginger.wait_until(
        [&] { return ginger.bytes_being_written(folder.path()) >= std::uintmax_t{32} * 1024 || !ginger.running(); },
        60s));
    ginger.signal(signal_number);
    const Ended stopped = ginger.wait();
    EXPECT_TRUE(stopped.signalled);
    EXPECT_EQ(stopped.exit_status, 128 + signal_number) << stopped.standard_error;
    EXPECT_EQ(stopped.standard_error, "");
    ASSERT_TRUE(fs::exists(gif));
    ASSERT_TRUE(fs::exists(png));
    const auto recording = recorded::read_gif(gif);
    const auto snapshot = test_support::read_snapshot(png);
    const auto wanted = recorded::centred(snapshot.pixels, snapshot.palette, logical_width, logical_height);
    std::size_t last_differences = 0;
    recorded::play(recording, [&](std::size_t, const pc::GifPlayer& shown) {
        last_differences = recorded::differences(shown, wanted);
    });
    EXPECT_EQ(last_differences, 0u);
    EXPECT_GT(recording.frames.size(), 2u);
    // Nothing left under a temporary name.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.path())) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"run.gif", "run.png"}));
}

// Every signal that ends a process and can be caught.
INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileRecording,
                         testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ,
                                         SIGVTALRM),
                         [](const auto& param_info) { return std::string(sigabbrev_np(param_info.param)); });

}  // namespace
