// SPDX-License-Identifier: MIT
// The window drawn without a GPU: each picture scaled on the CPU into SDL's window surface,
// only the rows that changed, and only their rectangle sent to the display server. The
// same pixels as the accelerated renderer draws, for every scaling and aspect.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pc/backends/window/window_settings.hpp"
#include "pc/backends/window/window_view.hpp"
#include "pc/video/picture_scaler.hpp"

struct SDL_Window;
struct SDL_Surface;

namespace pc {

class WindowSurface {
public:
    // Before the window's surface is first taken: SDL must not put a renderer behind it.
    WindowSurface(SDL_Window* window, Scaling scaling, Aspect aspect);

    // A new picture: the rows that differ from the last one are drawn and sent.
    void show(Extent size, std::span<const std::uint8_t> pixels, const ArgbLookup& lookup);
    // The whole window again, as after a resize or an exposure.
    void redraw();

private:
    SDL_Surface* surface_for_drawing(bool& replanned);
    void draw_all(SDL_Surface* surface);
    void draw_rows(SDL_Surface* surface, int first, int last);

    SDL_Window* window_;
    Scaling scaling_;
    Aspect aspect_;
    Extent size_;
    std::vector<std::uint8_t> indexed_;  // the picture shown, as colour numbers
    ArgbLookup lookup_{};
    std::vector<std::uint32_t> argb_;  // the same through the palette
    Extent output_;                    // the surface the plan was made for
    ViewPlan plan_;
    PictureScaler scaler_;
    std::vector<std::uint32_t> band_;  // scaled rows, where the surface is not ARGB
};

}  // namespace pc
