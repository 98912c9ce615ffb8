// SPDX-License-Identifier: MIT
#include "pc/capture/recording_encoder.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace pc {
namespace {

// Rounded to the nearest hundredth, halves up.
std::int64_t hundredths(RecordingEncoder::Duration time) {
    // Adding half a unit before the division rounds it: 14,999,999 ns gives 1 and 15,000,000 ns
    // gives 2.
    return (time.count() + 5'000'000) / 10'000'000;
}

// The border is black whatever colour 0 is: the first black entry, else one added.
std::uint8_t black_entry(Palette& colours) {
    const auto black = std::find(colours.begin(), colours.end(), Rgb{0, 0, 0});
    if (black != colours.end()) return static_cast<std::uint8_t>(black - colours.begin());
    // A full table has no room for black, and colour numbers are one byte, so the border then
    // takes entry 0 whatever it shows.
    if (colours.size() >= 256) return 0;
    colours.push_back({0, 0, 0});
    return static_cast<std::uint8_t>(colours.size() - 1);
}

// Each colour number as what it shows, so screens under two tables can be compared.
std::array<std::uint32_t, 256> shown_colours(const Palette& colours) {
    std::array<std::uint32_t, 256> shown{};
    shown.fill(0xFF000000u);  // beyond the table: never equal to a real colour
    for (std::size_t i = 0; i < colours.size() && i < shown.size(); ++i) {
        shown[i] = std::uint32_t(colours[i].r) << 16 | std::uint32_t(colours[i].g) << 8 | colours[i].b;
    }
    return shown;
}

}  // namespace

RecordingEncoder::RecordingEncoder(ByteSink sink, int width, int height)
    : sink_([this, sink = std::move(sink)](std::span<const std::uint8_t> bytes) {
          sink(bytes);
          // Counted once the sink has returned, so a write that throws adds nothing.
          bytes_written_ += bytes.size();
      }),
      width_(width),
      height_(height) {}

bool RecordingEncoder::add(const Framebuffer& screen, const Palette& palette, Duration time) {
    Canvas next = compose(screen, palette);
    // The writer opens with the first screen because that screen's table becomes the file's own.
    // The frame covers the whole logical screen and waits in pending_ until the next change, or
    // finish, gives its delay.
    if (!writer_) {
        writer_.emplace(sink_, width_, height_, next.colours);
        pending_ = cut(next, {0, 0, width_, height_});
        pending_start_ = hundredths(time);
        shown_ = std::move(next);
        return true;
    }
    const Area area = changed_area(shown_, next);
    // Unchanged to the eye: a new table that shows the same is taken over all the same.
    if (!area.empty()) {
        // This must come before pending_ and shown_ are replaced: it writes the frame waiting in
        // pending_ and may repeat a pixel of shown_, and cut_changes then compares against that
        // same old screen.
        write_pending(time);
        pending_ = cut_changes(next, area);
    }
    shown_ = std::move(next);
    return !area.empty();
}

void RecordingEncoder::finish(Duration end) {
    if (!writer_) throw GifError("a recording needs one frame at least");
    // This empties pending_, so finish is called once and no screen may be added after it.
    write_pending(end);
    writer_->finish();
}

RecordingEncoder::Canvas RecordingEncoder::compose(const Framebuffer& screen, const Palette& palette) const {
    Canvas canvas{Framebuffer(width_, height_), palette};
    // The canvas has its own copy of the table, which may grow here: 16 colours without black
    // become 17, and the border is number 16.
    canvas.pixels.fill(black_entry(canvas.colours));
    // Centred; a screen larger than the logical one keeps its middle.
    const int left = (width_ - screen.width()) / 2;
    const int top = (height_ - screen.height()) / 2;
    // On a 640 wide canvas a 320 wide screen has left 160 and is copied whole to column 160. A 720
    // wide one has left -40, so its columns 40 to 679 land at column 0.
    const int first_x = std::max(0, -left);
    const int last_x = std::min(screen.width(), width_ - left);
    for (int y = std::max(0, -top); y < std::min(screen.height(), height_ - top); ++y) {
        if (first_x >= last_x) break;
        const auto source = screen.row(y);
        std::copy(source.begin() + first_x, source.begin() + last_x, canvas.pixels.row(y + top).begin() + left + first_x);
    }
    return canvas;
}

RecordingEncoder::Area RecordingEncoder::changed_area(const Canvas& before, const Canvas& after) {
    // Under one table equal numbers mean equal colours, so whole rows can be skipped by memcmp.
    // Under two tables the same number may show different colours, so each goes through its own
    // table.
    const bool same_colours = before.colours == after.colours;
    const auto before_shown = shown_colours(before.colours);
    const auto after_shown = shown_colours(after.colours);
    const int width = after.pixels.width();
    int left = width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < after.pixels.height(); ++y) {
        const auto old_row = before.pixels.row(y);
        const auto new_row = after.pixels.row(y);
        if (same_colours && std::memcmp(old_row.data(), new_row.data(), new_row.size()) == 0) continue;
        auto differs = [&](int x) {
            return same_colours ? old_row[x] != new_row[x] : before_shown[old_row[x]] != after_shown[new_row[x]];
        };
        int first = 0;
        while (first < width && !differs(first)) ++first;
        if (first == width) continue;
        // No bound is needed: column `first` differs, so the scan from the right stops there at
        // the latest.
        int last = width - 1;
        while (!differs(last)) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0) top = y;
        bottom = y;
    }
    if (top < 0) return {};
    // Changes in columns 10 to 14 of rows 3 to 5 give {10, 3, 5, 3}; rows between that did not
    // change are included.
    return {left, top, right - left + 1, bottom - top + 1};
}

GifFrame RecordingEncoder::cut(const Canvas& canvas, Area area) const {
    GifFrame frame;
    frame.left = area.left;
    frame.top = area.top;
    frame.pixels = Framebuffer(area.width, area.height);
    for (int y = 0; y < area.height; ++y) {
        const auto source = canvas.pixels.row(area.top + y).subspan(std::size_t(area.left), std::size_t(area.width));
        std::copy(source.begin(), source.end(), frame.pixels.row(y).begin());
    }
    // The comparison is with the file's table, not the previous frame's, so a return to the first
    // palette needs no table of its own.
    if (writer_ && canvas.colours != writer_->colours()) frame.colours = canvas.colours;
    return frame;
}

GifFrame RecordingEncoder::cut_changes(const Canvas& next, Area area) const {
    GifFrame frame = cut(next, area);
    const auto before = shown_colours(shown_.colours);
    const auto after = shown_colours(next.colours);
    // Run twice: first to learn which numbers the changed pixels use, then to overwrite the
    // others. The frame's pixels are passed by reference for that, and its rows start at the
    // area's left edge, hence the offset on the old row only.
    auto for_each_unchanged = [&](auto&& act) {
        for (int y = 0; y < area.height; ++y) {
            const auto old_row = shown_.pixels.row(area.top + y).subspan(std::size_t(area.left));
            const auto new_row = frame.pixels.row(y);
            for (int x = 0; x < area.width; ++x) act(before[old_row[x]] == after[new_row[x]], new_row[x]);
        }
    };
    std::array<bool, 256> drawn{};
    bool any_unchanged = false;
    for_each_unchanged([&](bool unchanged, std::uint8_t colour) {
        if (unchanged) {
            any_unchanged = true;
        } else {
            drawn[colour] = true;
        }
    });
    if (!any_unchanged) return frame;
    // A number the frame does not draw with; the table's padding has some unless it is full.
    const int table = gif_table_size(next.colours.size());
    // With 17 colours in a table of 32, number 17 is free and is taken at once. With a full table
    // the search starts at 0 for a number no changed pixel uses.
    int transparent = static_cast<int>(next.colours.size()) < table ? static_cast<int>(next.colours.size()) : 0;
    while (transparent < table && drawn[std::size_t(transparent)]) ++transparent;
    // Every number is in use, so the frame stays opaque; it shows the same picture.
    if (transparent == table) return frame;
    for_each_unchanged([&](bool unchanged, std::uint8_t& colour) {
        // Unchanged pixels may have used this number themselves; that does no harm, as all of them
        // become transparent.
        if (unchanged) colour = static_cast<std::uint8_t>(transparent);
    });
    frame.transparent = transparent;
    return frame;
}

void RecordingEncoder::write_pending(Duration until) {
    // Rounding points in time rather than gaps keeps errors from adding up: changes at 24 and 48
    // ms round to 2 and 5, so the delays are 2 and 3. The maximum keeps a delay from going
    // negative.
    const std::int64_t end = std::max(hundredths(until), pending_start_);
    std::int64_t delay = end - pending_start_;
    pending_start_ = end;
    GifFrame frame = std::move(*pending_);
    pending_.reset();
    // A GIF delay holds at most 655.35 s: a longer still goes on as one-pixel frames that
    // repeat what is shown.
    while (delay > max_gif_delay) {
        frame.delay = max_gif_delay;
        writer_->add_frame(frame);
        ++frames_written_;
        delay -= max_gif_delay;
        // A delay of 70000 is written as 65535, then 4465 on this pixel. It is cut from shown_,
        // which must still be the screen the waiting frame produced.
        frame = cut(shown_, {0, 0, 1, 1});
    }
    frame.delay = static_cast<int>(delay);
    writer_->add_frame(frame);
    ++frames_written_;
}

}  // namespace pc
