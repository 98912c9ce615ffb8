// SPDX-License-Identifier: MIT
// The video-mode menu: five lines, one of the keys c, e, h, v, and the mode switch.
#pragma once

#include "screen/screen.hpp"

namespace screen {

// Shows the menu on the text screen, polls until c, e, h or v, stores 2, 9, 3 or 12 in
// the caller's `screen_mode` and sets that screen mode.
void select_video_mode(Single& screen_mode);

}  // namespace screen
