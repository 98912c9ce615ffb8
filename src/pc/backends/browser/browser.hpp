// SPDX-License-Identifier: MIT
// The browser display: the page's canvas, in the WebAssembly build for the page.
#pragma once

#include <memory>

#include "pc/machine/display.hpp"

namespace pc {

// Throws DisplayError when the page gave the program no canvas.
[[nodiscard]] std::unique_ptr<Display> make_browser_display(const DisplayContext& context);

}  // namespace pc
