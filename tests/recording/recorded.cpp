// SPDX-License-Identifier: MIT
#include "recorded.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace recorded {

pc::DecodedGif read_gif(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("no recording at " + path);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return pc::decode_gif(bytes);
}

// One player serves the whole recording, so a frame is drawn over what the earlier ones left.
// `each` gets that same player every time: a picture needed later has to be copied out during the
// call.
void play(const pc::DecodedGif& gif, const std::function<void(std::size_t index, const pc::GifPlayer& shown)>& each) {
    pc::GifPlayer player(gif.width, gif.height);
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
        player.show(gif.frames[i]);
        each(i, player);
    }
}

long total_delay(const pc::DecodedGif& gif) {
    long total = 0;
    for (const auto& frame : gif.frames) total += frame.delay;
    return total;
}

std::vector<pc::Rgb> centred(const pc::Framebuffer& screen, const pc::Palette& palette, int width, int height) {
    std::vector<pc::Rgb> shown(std::size_t(width) * height, pc::Rgb{0, 0, 0});
    // The screen must fit the logical one, or the offsets turn negative. A 720x400 screen on
    // 720x480 gives left 0 and top 40, so its first pixel lands at index 40 * 720 = 28800.
    const int left = (width - screen.width()) / 2;
    const int top = (height - screen.height()) / 2;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            shown[std::size_t(y + top) * width + x + left] = palette[screen.at(x, y)];
        }
    }
    return shown;
}

// Compares by index, row after row as `centred` lays pixels out, so `wanted` must have the
// player's dimensions.
std::size_t differences(const pc::GifPlayer& shown, const std::vector<pc::Rgb>& wanted) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < wanted.size(); ++i) count += !(shown.pixels()[i] == wanted[i]);
    return count;
}

}  // namespace recorded
