// SPDX-License-Identifier: MIT
// Reading back what a run recorded: the GIF decoded with giflib's reader, each frame
// played onto the logical screen as a viewer shows it, and the pictures the frames should
// be (a screen centred on black). For the end-to-end recording tests and their helpers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pc/images/gif.hpp"
#include "pc/video/framebuffer.hpp"
#include "pc/video/palette.hpp"

namespace recorded {

// Throws std::runtime_error when the file is missing, pc::GifError when it is no whole GIF.
[[nodiscard]] pc::DecodedGif read_gif(const std::string& path);

// Every frame in turn, as the logical screen shows it once that frame is drawn.
void play(const pc::DecodedGif& gif, const std::function<void(std::size_t index, const pc::GifPlayer& shown)>& each);

// Hundredths of a second, all frames together.
[[nodiscard]] long total_delay(const pc::DecodedGif& gif);

// `screen` in its colours, centred on black on a `width` x `height` logical screen.
[[nodiscard]] std::vector<pc::Rgb> centred(const pc::Framebuffer& screen, const pc::Palette& palette, int width,
                                           int height);

// Pixels where the shown screen and `wanted` differ.
[[nodiscard]] std::size_t differences(const pc::GifPlayer& shown, const std::vector<pc::Rgb>& wanted);

}  // namespace recorded
