// SPDX-License-Identifier: MIT
// The terminal backend: graphics modes drawn in the terminal's alternate screen.
#pragma once

#include <memory>

#include "pc/machine/display.hpp"

namespace pc {

// Throws DisplayError when standard output is not a terminal.
[[nodiscard]] std::unique_ptr<Display> make_terminal_display(const DisplayContext& context);

}  // namespace pc
