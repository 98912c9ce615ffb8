// SPDX-License-Identifier: MIT
// A driver's mode as the platform shows it: size, palette, and the font and text grid of
// console text drawn on that screen.
#pragma once

#include "graphics/driver_file.hpp"
#include "pc/video/video_mode.hpp"

namespace graphics {

// 8x8 text on 200-line screens, 8x14 up to 479 lines, 8x16 from 480; 80 columns, so
// 720-wide screens have 9-pixel cells; as many rows as whole cells fit.
[[nodiscard]] pc::VideoMode video_mode_for(const ModeDescription& mode);

}  // namespace graphics
