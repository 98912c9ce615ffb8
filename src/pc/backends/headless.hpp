// SPDX-License-Identifier: MIT
// The headless backend: shows nothing; for tests, scripted runs and snapshots.
#pragma once

#include <memory>

#include "pc/machine/display.hpp"

namespace pc {

[[nodiscard]] std::unique_ptr<Display> make_headless_display();

}  // namespace pc
