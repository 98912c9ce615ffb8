// SPDX-License-Identifier: MIT
// Drawing into SDL's window surface. The surface is the size of the window in pixels; a
// resize makes SDL give a new one, so the plan is made again whenever its size differs.
#include "pc/backends/window/window_surface.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace pc {
namespace {

// ARGB8888 and XRGB8888 take the scaler's pixels as they are.
bool takes_argb(const SDL_Surface& surface) {
    const SDL_PixelFormat& format = *surface.format;
    return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000u && format.Gmask == 0x0000FF00u &&
           format.Bmask == 0x000000FFu;
}

}  // namespace

WindowSurface::WindowSurface(SDL_Window* window, Scaling scaling, Aspect aspect)
    : window_(window), scaling_(scaling), aspect_(aspect) {
    // Unset, SDL backs the surface with a texture of its renderer, which is what this
    // path exists to avoid.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

void WindowSurface::show(Extent size, std::span<const std::uint8_t> pixels, const ArgbLookup& lookup) {
    if (size.width <= 0 || size.height <= 0) return;
    const bool whole = size != size_ || lookup != lookup_ || indexed_.size() != pixels.size();
    const auto [first, last] = whole ? std::pair{0, size.height - 1} : changed_rows(size, pixels, indexed_);
    if (first > last) return;
    size_ = size;
    lookup_ = lookup;
    indexed_.assign(pixels.begin(), pixels.end());
    argb_.resize(indexed_.size());
    const auto width = static_cast<std::size_t>(size.width);
    for (int y = first; y <= last; ++y) {
        to_argb({indexed_.data() + std::size_t(y) * width, width}, lookup_, argb_.data() + std::size_t(y) * width);
    }
    bool replanned = false;
    SDL_Surface* surface = surface_for_drawing(replanned);
    if (surface == nullptr) return;
    if (whole || replanned) {
        draw_all(surface);
        return;
    }
    const auto [from, to] = scaler_.rows_reached(first, last);
    if (from > to) return;
    draw_rows(surface, from, to);
    const SDL_Rect band{plan_.destination.x, plan_.destination.y + from, plan_.destination.width, to - from + 1};
    SDL_UpdateWindowSurfaceRects(window_, &band, 1);
}

void WindowSurface::redraw() {
    bool replanned = false;
    if (SDL_Surface* surface = surface_for_drawing(replanned)) draw_all(surface);
}

void WindowSurface::draw_all(SDL_Surface* surface) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (size_.width > 0 && plan_.destination.width > 0 && plan_.destination.height > 0) {
        draw_rows(surface, 0, plan_.destination.height - 1);
    }
    SDL_UpdateWindowSurface(window_);
}

// The window's surface, with the plan made for its size (`replanned` when that is new);
// nothing while it has none.
SDL_Surface* WindowSurface::surface_for_drawing(bool& replanned) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return nullptr;
    const Extent output{surface->w, surface->h};
    const Extent destination{plan_.destination.width, plan_.destination.height};
    if (output != output_ || scaler_.source() != size_ || scaler_.destination() != destination) {
        replanned = true;
        output_ = output;
        plan_ = plan_view(output, size_, scaling_, aspect_);
        scaler_ = PictureScaler(size_, {plan_.destination.width, plan_.destination.height}, scaling_);
    }
    return surface;
}

// Destination rows `first`..`last` of the scaled picture into the surface.
void WindowSurface::draw_rows(SDL_Surface* surface, int first, int last) {
    const Rect& destination = plan_.destination;
    if (scaler_.destination().width != destination.width || destination.width <= 0) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* top = static_cast<std::uint8_t*>(surface->pixels) + std::ptrdiff_t(destination.y + first) * surface->pitch;
    if (takes_argb(*surface)) {
        auto* out = reinterpret_cast<std::uint32_t*>(top) + destination.x;
        scaler_.scale_rows(argb_, first, last, out, surface->pitch / 4);
    } else {
        const int rows = last - first + 1;
        band_.resize(std::size_t(destination.width) * std::size_t(rows));
        scaler_.scale_rows(argb_, first, last, band_.data(), destination.width);
        SDL_ConvertPixels(destination.width, rows, SDL_PIXELFORMAT_ARGB8888, band_.data(), destination.width * 4,
                          surface->format->format, top + std::ptrdiff_t(destination.x) * surface->format->BytesPerPixel,
                          surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

}  // namespace pc
