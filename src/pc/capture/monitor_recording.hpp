// SPDX-License-Identifier: MIT
// What the machine knows of a recording of the monitor: offer screens, pause its clock,
// finish it. The GIF recorder behind it is recording.hpp.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "pc/video/framebuffer.hpp"
#include "pc/video/palette.hpp"

namespace pc {

class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RecordingSummary {
    int frames = 0;              // GIF frames written
    std::uint64_t bytes = 0;
    std::uint64_t merged = 0;    // screens that replaced one still waiting for the encoder
};

class MonitorRecording {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~MonitorRecording() = default;
    // The monitor's picture, whenever it may have changed.
    virtual void offer(const Framebuffer& screen, const Palette& palette, Clock::time_point now) = 0;
    // When a change waits to be taken: the time to offer again.
    [[nodiscard]] virtual std::optional<Clock::time_point> next_offer_due() const = 0;
    virtual void pause(Clock::time_point now) = 0;
    virtual void resume(Clock::time_point now) = 0;
    // `screen` is the last one the program showed. Throws RecordingError; nothing is then
    // left under the file's name.
    virtual RecordingSummary finish(const Framebuffer& screen, const Palette& palette, Clock::time_point end) = 0;
    [[nodiscard]] virtual const std::string& path() const = 0;
};

// Whether this build can record at all.
[[nodiscard]] bool recordings_built();
// A recording into the file `path` on a logical screen of `width` x `height`. Throws
// RecordingError when the file cannot be opened or the build has no recordings.
[[nodiscard]] std::unique_ptr<MonitorRecording> open_recording(const std::string& path, int width, int height);
// The same into the next free retropc-NNNN.gif of the current folder, claimed when it is
// finished: its path() is the number foreseen until then, the one it got after.
[[nodiscard]] std::unique_ptr<MonitorRecording> open_numbered_recording(int width, int height);

}  // namespace pc
