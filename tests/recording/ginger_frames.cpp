// SPDX-License-Identifier: MIT
#include "ginger_frames.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "pc/video/monitor.hpp"
#include "pc/video/palette.hpp"
#include "recorded.hpp"

namespace recorded {
namespace {

// VGA: the text mode's 720x400 and mode 12's 640x480 together.
constexpr int logical_width = 720;
constexpr int logical_height = 480;

// The start-up text screen as the monitor shows it, `lines` written on it.
std::vector<pc::Rgb> text_screen(const std::vector<std::string>& lines, pc::CursorPhase cursor) {
    pc::Monitor monitor(pc::Adapter::vga);
    for (const auto& line : lines) monitor.teletype().write(line + "\n", pc::light_grey_on_black);
    monitor.set_cursor_phase(cursor);
    return centred(monitor.picture(), monitor.palette(), logical_width, logical_height);
}

// ginger's orbit from (-0.1, 0) in mode 12, step by step, as colour numbers; keeps count of
// the pixels that differ from a target, so that the step a frame shows is found by stepping.
class Orbit {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;

    // The target: a frame's graphics screen, as colour numbers of the standard palette;
    // false when a pixel has another colour or the border is not black.
    bool aim_at(const pc::GifPlayer& shown) {
        target_ = pc::Framebuffer(width, height);
        for (int y = 0; y < logical_height; ++y) {
            for (int x = 0; x < logical_width; ++x) {
                const pc::Rgb colour = shown.at(x, y);
                const int sx = x - (logical_width - width) / 2;
                if (sx < 0 || sx >= width) {
                    if (!(colour == pc::Rgb{0, 0, 0})) return false;
                    continue;
                }
                const auto& palette = pc::standard_palette();
                const auto found = std::find(palette.begin(), palette.end(), colour);
                if (found == palette.end()) return false;
                target_.set(sx, y, static_cast<std::uint8_t>(found - palette.begin()));
            }
        }
        differing_ = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) differing_ += picture_.at(x, y) != target_.at(x, y);
        return true;
    }

    // Steps until the picture is the target or `limit` steps were made in all.
    bool step_until_reached(std::uint64_t limit) {
        while (differing_ != 0 && steps_ < limit) step();
        return differing_ == 0;
    }
    [[nodiscard]] std::uint64_t steps() const { return steps_; }

private:
    void step() {
        ++steps_;
        count_ = static_cast<float>(count_ + 1.0L);
        const float before = x_;
        x_ = static_cast<float>((1.0L - y_) + std::fabs(static_cast<long double>(before)));
        y_ = before;
        const long column = lrintl((static_cast<long double>(x_) + 12.0L) * sx_);
        const long row = lrintl((12.0L - static_cast<long double>(y_)) * sy_);
        if (column < 0 || column >= width || row < 0 || row >= height) return;
        const auto colour = static_cast<std::uint8_t>(static_cast<long>(count_) % 15);
        const int cx = static_cast<int>(column);
        const int cy = static_cast<int>(row);
        const bool was_right = picture_.at(cx, cy) == target_.at(cx, cy);
        picture_.set(cx, cy, colour);
        const bool is_right = colour == target_.at(cx, cy);
        differing_ += static_cast<std::size_t>(was_right && !is_right);
        differing_ -= static_cast<std::size_t>(!was_right && is_right);
    }

    const double sx_ = static_cast<double>(static_cast<long double>(width - 1) / 24.0L);
    const double sy_ = static_cast<double>(static_cast<long double>(height - 1) / 24.0L);
    pc::Framebuffer picture_{width, height};
    pc::Framebuffer target_{width, height};
    std::size_t differing_ = 0;
    float x_ = -0.1f;
    float y_ = 0;
    float count_ = 0;
    std::uint64_t steps_ = 0;
};

}  // namespace

GingerFrames read_ginger_frames(const pc::DecodedGif& gif, std::uint64_t step_limit) {
    const std::vector<std::string> menu{"Select Video mode", "C - CGA", "E - EGA", "H - Hercules", "V - VGA"};
    const auto empty_on = text_screen({}, pc::CursorPhase::on);
    const auto menu_on = text_screen(menu, pc::CursorPhase::on);
    const auto menu_off = text_screen(menu, pc::CursorPhase::off);
    GingerFrames frames;
    Orbit orbit;
    play(gif, [&](std::size_t index, const pc::GifPlayer& shown) {
        const bool before_the_orbit = frames.orbit == 0;
        if (index == 0 && differences(shown, empty_on) == 0) {
            ++frames.empty;
        } else if (before_the_orbit &&
                   (differences(shown, menu_on) == 0 || differences(shown, menu_off) == 0)) {
            ++frames.menu;
        } else if (orbit.aim_at(shown) && orbit.step_until_reached(step_limit)) {
            ++frames.orbit;
            frames.steps.push_back(orbit.steps());
        } else {
            ++frames.other;
        }
    });
    return frames;
}

bool strictly_increasing(const std::vector<std::uint64_t>& values) {
    return std::adjacent_find(values.begin(), values.end(), std::greater_equal<>()) == values.end();
}

}  // namespace recorded
