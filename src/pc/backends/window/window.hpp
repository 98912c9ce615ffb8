// SPDX-License-Identifier: MIT
// The window backend: an SDL2 window for the graphics modes. Only its factory is here.
#pragma once

#include <memory>

#include "pc/machine/display.hpp"

namespace pc {

// Starts SDL's video on a thread of its own; throws DisplayError saying why when no
// display can be opened (so the automatic choice can move on).
[[nodiscard]] std::unique_ptr<Display> make_window_display(const DisplayContext& context);

}  // namespace pc
