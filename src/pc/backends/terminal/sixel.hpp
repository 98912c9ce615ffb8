// SPDX-License-Identifier: MIT
// Sixel: an indexed image as the DEC sixel graphics a terminal draws at the cursor, one
// colour register per colour number used, runs compressed. Pure function; sizing the image
// for the terminal is done before (reduce_any_ink).
#pragma once

#include <string>

#include "pc/video/framebuffer.hpp"
#include "pc/video/palette.hpp"

namespace pc {

[[nodiscard]] std::string encode_sixel(const Framebuffer& image, const Palette& palette);

}  // namespace pc
