// SPDX-License-Identifier: MIT
// Recordings: the monitor as an animated GIF. This is the policy (which screens become
// frames, and when) and the thread that encodes them; the machine decides what to offer.
// Not here: composing and encoding (recording_encoder.hpp), the GIF format (images/gif.hpp).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "pc/capture/recording_encoder.hpp"
#include "pc/capture/monitor_recording.hpp"
#include "pc/host/clock.hpp"
#include "pc/host/output_file.hpp"
#include "pc/video/framebuffer.hpp"
#include "pc/video/palette.hpp"

namespace pc {

// The caller offers the monitor's picture whenever it may have changed, with the time.
// The first offer is the first frame; after that a screen that changed becomes a frame, but
// never sooner than `min_frame_gap` after the frame before: a change offered sooner is
// taken at the next offer from `next_offer_due()` on, as the screen is then. The clock is
// the caller's less the time it stood paused. Offering copies at most one screen and never
// waits for the encoder: screens wait in a queue of `queue_limit` (8 by default, some 3 MB),
// and when it is full the newest waiting one gives way to the newer, so memory stays bounded
// whatever the sink's pace and the recording skips a screen rather than holding the program.
class Recorder final : public MonitorRecording {
public:
    static constexpr auto min_frame_gap = std::chrono::milliseconds(20);
    static constexpr std::size_t default_queue_limit = 8;

    // Into the file `path`, written under a temporary name beside it and renamed at finish
    // (a device or a FIFO in place). Throws RecordingError when it cannot be opened.
    Recorder(const std::string& path, int width, int height);
    // Into the next free retropc-NNNN.gif, claimed at finish.
    Recorder(NumberedName name, int width, int height);
    // Into any sink; the sink's exceptions come back from finish as RecordingError.
    Recorder(ByteSink sink, int width, int height, std::size_t queue_limit = default_queue_limit);
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    // An unfinished recording is dropped: nothing is left under the name or as a temporary.
    ~Recorder() override;

    void offer(const Framebuffer& screen, const Palette& palette, Clock::time_point now) override;
    // When a change is waiting for the 20 ms mark: the time to offer again. Unset while
    // nothing waits or the clock is paused.
    [[nodiscard]] std::optional<Clock::time_point> next_offer_due() const override;

    // The clock stands from pause to resume; a second pause or resume does nothing.
    void pause(Clock::time_point now) override;
    void resume(Clock::time_point now) override;
    [[nodiscard]] bool paused() const { return paused_since_.has_value(); }

    // `screen` is the last one the program showed; when it differs from the last frame it
    // is taken at `end`, or at the 20 ms mark when that comes later. The last frame lasts
    // until then. Waits for the encoder and renames the file. Throws RecordingError saying
    // why the file could not be written; nothing is then left under its name.
    RecordingSummary finish(const Framebuffer& screen, const Palette& palette, Clock::time_point end) override;

    [[nodiscard]] const std::string& path() const override { return file_ ? file_->path() : path_; }

private:
    struct Shot {
        Framebuffer screen;
        Palette palette;
        RecordingEncoder::Duration time;
    };

    [[nodiscard]] Clock::time_point clock_at(Clock::time_point now) const;
    [[nodiscard]] RecordingEncoder::Duration time_of(Clock::time_point now);
    [[nodiscard]] bool same_as_last(const Framebuffer& screen, const Palette& palette) const;
    void take(const Framebuffer& screen, const Palette& palette, RecordingEncoder::Duration time);
    void start_encoder();
    void abandon_encoder();
    void encode_until_closed();
    // Runs one step of the encoder; its first failure stops the rest.
    template <typename Step>
    void encode(Step step);
    [[noreturn]] void fail(const std::string& reason);

    std::string path_;
    std::size_t queue_limit_ = default_queue_limit;
    std::unique_ptr<OutputFile> file_;  // before the encoder: the encoder writes into it

    // The caller's side.
    std::optional<Clock::time_point> origin_;       // the first frame, on the held clock
    Clock::duration held_{};                       // time spent paused so far
    std::optional<Clock::time_point> paused_since_;
    std::shared_ptr<const Shot> last_;             // the last screen taken
    bool change_waiting_ = false;
    bool finished_ = false;

    // Shared with the encoder thread.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<const Shot>> queue_;
    bool closing_ = false;
    bool abandoned_ = false;
    RecordingEncoder::Duration end_{};
    std::uint64_t merged_ = 0;
    std::atomic<bool> failed_{false};
    std::string failure_;  // written by the encoder thread before failed_, read after join

    // The encoder thread's own.
    RecordingEncoder encoder_;
    std::thread worker_;
};

}  // namespace pc
