// SPDX-License-Identifier: MIT
// The encoding half of a recording, synchronous and single-threaded: each screen is
// centred on black in the logical screen, only the rectangle that changed becomes a GIF
// frame, and delays are carried in hundredths. When frames are taken is recording.hpp's.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "pc/images/gif.hpp"
#include "pc/video/framebuffer.hpp"
#include "pc/video/palette.hpp"

namespace pc {

class RecordingEncoder {
public:
    using Duration = std::chrono::nanoseconds;

    RecordingEncoder(ByteSink sink, int width, int height);
    // Its sink counts through `this`.
    RecordingEncoder(const RecordingEncoder&) = delete;
    RecordingEncoder& operator=(const RecordingEncoder&) = delete;

    // The screen as it stands `time` after the recording began; times never go back.
    // False when nothing visible changed, so no frame was made.
    bool add(const Framebuffer& screen, const Palette& palette, Duration time);
    // The last frame lasts until `end`; writes the rest of the file. Needs one frame at least.
    void finish(Duration end);

    [[nodiscard]] int frames_written() const { return frames_written_; }
    [[nodiscard]] std::uint64_t bytes_written() const { return bytes_written_; }

private:
    // The logical screen as shown: colour numbers and the table they index.
    struct Canvas {
        Framebuffer pixels;
        Palette colours;
    };
    struct Area {
        int left = 0, top = 0, width = 0, height = 0;
        [[nodiscard]] bool empty() const { return width == 0; }
    };

    [[nodiscard]] Canvas compose(const Framebuffer& screen, const Palette& palette) const;
    [[nodiscard]] static Area changed_area(const Canvas& before, const Canvas& after);
    [[nodiscard]] GifFrame cut(const Canvas& canvas, Area area) const;
    // The area of `next`, what it shares with the screen shown left transparent: long runs
    // of one colour number, which is what LZW compresses best.
    [[nodiscard]] GifFrame cut_changes(const Canvas& next, Area area) const;
    // Writes the waiting frame, lasting until `until`.
    void write_pending(Duration until);

    ByteSink sink_;
    int width_;
    int height_;
    std::optional<GifWriter> writer_;
    Canvas shown_;
    std::optional<GifFrame> pending_;  // its delay is known only when the next one comes
    std::int64_t pending_start_ = 0;   // in hundredths, rounded: the carry
    int frames_written_ = 0;
    std::uint64_t bytes_written_ = 0;
};

}  // namespace pc
