// SPDX-License-Identifier: MIT
// The numbered screen modes (2, 3, 9, 12) and which adapter offers which. The start-up
// text mode is number 0; it is always there.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/video/adapter.hpp"
#include "pc/video/video_mode.hpp"

namespace screen {

inline constexpr int text_mode_number = 0;

struct Mode {
    int number = text_mode_number;
    pc::VideoMode video;
    std::uint8_t default_foreground = 7;
};

// The graphics mode `number` as `adapter` shows it, or nothing when it lacks that mode.
[[nodiscard]] std::optional<Mode> graphics_mode_for(int number, pc::Adapter adapter);

}  // namespace screen
