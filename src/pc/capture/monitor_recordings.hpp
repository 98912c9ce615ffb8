// SPDX-License-Identifier: MIT
// The monitor's recordings: the one the settings ask for, for the whole run, and the one
// the viewer's F12 starts and stops. They are offered what the monitor presents, when a
// frame is due, and pause with the machine; a text screen the program returns to is
// recorded only once it has stood a moment, since a return on the way out adds no frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "pc/capture/monitor_recording.hpp"
#include "pc/host/clock.hpp"
#include "pc/video/monitor.hpp"

namespace pc {

// How long a text screen the program returned to must stand before it is recorded.
inline constexpr auto text_return_hold = std::chrono::milliseconds(50);

class MonitorRecordings {
public:
    using Open = std::function<std::unique_ptr<MonitorRecording>(const std::string& path, int width, int height)>;
    // A recording under the next free numbered name (F12's).
    using OpenNumbered = std::function<std::unique_ptr<MonitorRecording>(int width, int height)>;

    // Recordings of `size`, the largest picture the adapter shows. Opens the whole run's
    // when `whole_run_path` names one; throws RecordingError when it cannot be. `open` and
    // `open_numbered` make the whole run's and F12's.
    MonitorRecordings(const Monitor& monitor, PictureSize size, const std::optional<std::string>& whole_run_path,
                      const Open& open = open_recording, OpenNumbered open_numbered = open_numbered_recording);

    [[nodiscard]] bool any() const { return whole_run_ || key_; }

    // A graphics mode was set / the text mode came back, at `now`.
    void graphics_mode_set() { text_back_since_.reset(); }
    void text_mode_back(Clock::time_point now) { text_back_since_ = now; }
    // The text mode came back and has not stood long enough to be recorded yet.
    [[nodiscard]] bool text_return_pending() const { return text_back_since_.has_value(); }

    // Whatever was presented: the recorders take a frame, or wait for their next mark.
    void offer(Clock::time_point now);
    void offer_if_due(Clock::time_point now);
    // A wait meant to last until `deadline` ends sooner when a frame is due.
    [[nodiscard]] Clock::time_point wake_time(Clock::time_point deadline) const;

    // F12: starts the viewer's recording on the screen as it stands, or ends it. What to
    // tell the viewer, and whether it failed.
    struct Outcome {
        std::string notice;
        bool failed = false;
    };
    [[nodiscard]] Outcome toggle(Clock::time_point now);

    void pause(Clock::time_point now);
    void resume(Clock::time_point now);

    // Ends each on `picture`, the last screen the program showed. Why each was not
    // written, or "".
    struct Errors {
        std::string whole_run;
        std::string key;
    };
    [[nodiscard]] Errors finish(const Framebuffer& picture, const Palette& palette, Clock::time_point end);

private:
    [[nodiscard]] std::optional<Clock::time_point> due() const;

    const Monitor& monitor_;
    OpenNumbered open_numbered_;
    PictureSize size_;
    std::unique_ptr<MonitorRecording> whole_run_;
    std::unique_ptr<MonitorRecording> key_;
    std::optional<Clock::time_point> text_back_since_;
    bool paused_ = false;
};

}  // namespace pc
