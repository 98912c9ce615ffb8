// SPDX-License-Identifier: MIT
// Whether SDL's renderer would draw on a GPU here, decided without loading a GL driver:
// where it would not, the window draws through its surface instead.
#pragma once

struct SDL_Window;

namespace pc {

// False where the renderer SDL would pick is not hardware-accelerated: SDL_RENDER_DRIVER
// names one that is not, Mesa is told to draw in software, or the display server offers no
// direct rendering (a virtual X server, a remote one, a container without a GPU).
[[nodiscard]] bool gpu_would_draw(SDL_Window* window);

}  // namespace pc
