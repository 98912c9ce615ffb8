// SPDX-License-Identifier: MIT
// The monitor's recordings over recorders that note what they were given: when a text
// screen returned to is offered, F12's start, end and failures, and a pause held over.
#include "pc/capture/monitor_recordings.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace pc {
namespace {

using std::chrono::milliseconds;
const Clock::time_point start = Clock::time_point{} + std::chrono::hours(1);

// What a recorder was told, in order.
struct Log {
    std::vector<std::string> events;
};

class NotingRecording final : public MonitorRecording {
public:
    NotingRecording(std::string path, Log& log) : path_(std::move(path)), log_(log) {}
    void offer(const Framebuffer&, const Palette&, Clock::time_point now) override { note("offer", now); }
    // Asking for no wake of its own leaves the wake times in these tests to MonitorRecordings
    // alone.
    [[nodiscard]] std::optional<Clock::time_point> next_offer_due() const override { return std::nullopt; }
    void pause(Clock::time_point now) override { note("pause", now); }
    void resume(Clock::time_point now) override { note("resume", now); }
    RecordingSummary finish(const Framebuffer&, const Palette&, Clock::time_point end) override {
        note("finish", end);
        // This count comes back in the notice as "wrote f12.gif (3 frames)".
        return {.frames = 3};
    }
    [[nodiscard]] const std::string& path() const override { return path_; }

private:
    void note(const char* what, Clock::time_point at) {
        // Dividing by one millisecond gives a whole number, so an offer at start + 50 ms is noted
        // as "run.gif offer 50".
        log_.events.push_back(path_ + " " + what + " " + std::to_string((at - start) / milliseconds(1)));
    }
    std::string path_;
    Log& log_;
};

class Recordings : public testing::Test {
protected:
    MonitorRecordings make(const std::optional<std::string>& whole_run) {
        // The lambda holds the fixture's address, so the recordings made from it must not outlive
        // the test.
        const auto open = [this](const std::string& path) -> std::unique_ptr<MonitorRecording> {
            if (path == "unwritable.gif") throw RecordingError("cannot open it");
            return std::make_unique<NotingRecording>(path, log_);
        };
        return MonitorRecordings(
            monitor_, {720, 480}, whole_run, [open](const std::string& path, int, int) { return open(path); },
            [this, open](int, int) { return open(next_names_.at(names_taken_++)); });
    }
    Monitor monitor_{Adapter::vga};
    Log log_;
    // Taken in order: the first F12 start succeeds, the second throws, and at() would throw on a
    // third.
    std::vector<std::string> next_names_{"f12.gif", "unwritable.gif"};
    std::size_t names_taken_ = 0;
};

TEST_F(Recordings, NoneAskedForNoneMade) {
    MonitorRecordings recordings = make(std::nullopt);
    EXPECT_FALSE(recordings.any());
    recordings.offer(start);
    EXPECT_EQ(recordings.wake_time(start + milliseconds(16)), start + milliseconds(16));
    EXPECT_TRUE(log_.events.empty());
}

TEST_F(Recordings, ATextScreenReturnedToIsOfferedOnceItHasStood) {
    MonitorRecordings recordings = make("run.gif");
    recordings.text_mode_back(start);
    recordings.offer(start + milliseconds(10));  // a return on the way out: not yet
    // The hold ends before the 100 ms limit asked about, so the earlier time wins.
    EXPECT_EQ(recordings.wake_time(start + milliseconds(100)), start + text_return_hold) << "wakes for it";
    // One millisecond short of the hold nothing is offered; at 50 the single offer goes out.
    recordings.offer_if_due(start + milliseconds(49));
    recordings.offer_if_due(start + milliseconds(50));
    EXPECT_FALSE(recordings.text_return_pending());
    EXPECT_EQ(log_.events, std::vector<std::string>{"run.gif offer 50"});
}

TEST_F(Recordings, F12StartsOnTheScreenAsItStandsPausedIfTheMachineIsThenEndsAndFails) {
    MonitorRecordings recordings = make(std::nullopt);
    // No recorder exists yet, so the pause has to be remembered. The F12 recorder then gets its
    // first picture at 5, followed at once by the pause, also stamped 5.
    recordings.pause(start);
    recordings.text_mode_back(start);
    const auto started = recordings.toggle(start + milliseconds(5));
    EXPECT_EQ(started.notice, "recording f12.gif (F12 stops)");
    EXPECT_FALSE(started.failed);
    recordings.resume(start + milliseconds(20));
    const auto ended = recordings.toggle(start + milliseconds(30));
    EXPECT_EQ(ended.notice, "wrote f12.gif (3 frames)");
    EXPECT_FALSE(recordings.any());
    // The opener's exception comes back as a notice with the failed flag set, and nothing is
    // logged.
    const auto failed = recordings.toggle(start + milliseconds(40));
    EXPECT_EQ(failed.notice, "F12: cannot open it");
    EXPECT_TRUE(failed.failed);
    EXPECT_EQ(log_.events, (std::vector<std::string>{"f12.gif offer 5", "f12.gif pause 5", "f12.gif resume 20",
                                                     "f12.gif finish 30"}));
}

TEST_F(Recordings, TheEndFinishesEachAndSaysWhichFailed) {
    MonitorRecordings recordings = make("run.gif");
    (void)recordings.toggle(start);
    const auto errors = recordings.finish(monitor_.picture(), monitor_.palette(), start + milliseconds(70));
    EXPECT_EQ(errors.whole_run, "");
    EXPECT_EQ(errors.key, "");
    EXPECT_FALSE(recordings.any());
    // Starting F12 offers the screen to the whole-run recorder too, and the end finishes that one
    // first.
    EXPECT_EQ(log_.events, (std::vector<std::string>{"run.gif offer 0", "f12.gif offer 0", "run.gif finish 70",
                                                     "f12.gif finish 70"}));
}

}  // namespace
}  // namespace pc
