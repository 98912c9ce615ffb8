// SPDX-License-Identifier: MIT
#include "pc/video/video_mode.hpp"

namespace pc {

// Builds the label from the current size and the palette's entry count.
std::string VideoMode::label() const {
    return std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(colours()) + " colours";
}

}  // namespace pc
