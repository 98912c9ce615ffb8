// SPDX-License-Identifier: MIT
// Resizing an indexed screen for a display coarser than it: a pixel of the result is lit
// where any pixel under it is lit (colour 0 is unlit), in the colour most of them have.
// Growing is plain nearest-neighbour. Pure function, no terminal here.
#pragma once

#include "pc/video/framebuffer.hpp"

namespace pc {

[[nodiscard]] Framebuffer reduce_any_ink(const Framebuffer& screen, int width, int height);

}  // namespace pc
