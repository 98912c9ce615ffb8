// SPDX-License-Identifier: MIT
// How a frame is laid onto the window: the destination rectangle and prescale for each
// scaling and aspect setting, and the palette as ARGB. Pure arithmetic, no SDL.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "pc/backends/window/window_settings.hpp"
#include "pc/video/palette.hpp"
#include "pc/video/picture_scaler.hpp"

namespace pc {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct ViewPlan {
    Rect destination;    // in output pixels, centred, black around it
    Extent prescale{1, 1};  // whole factors applied nearest-neighbour before the last stretch
    Filter last_stretch = Filter::nearest;
    friend bool operator==(const ViewPlan&, const ViewPlan&) = default;
};

// The picture's shape on the monitor: 4:3, or the mode's own pixel grid when square.
[[nodiscard]] Extent display_shape(Extent mode, Aspect aspect);

// The largest rectangle of `shape`'s proportions inside `output`, centred.
[[nodiscard]] Rect fit_centred(Extent output, Extent shape);

// Where and how a `mode`-sized frame is drawn into an `output`-sized window.
//  smooth:  fitted, one linear stretch.
//  integer: whole factors only (per axis, nearest to the shape), centred; a window
//           smaller than the mode gets a nearest-neighbour shrink.
//  sharp:   fitted; nearest-neighbour by whole factors (rounded up) first, then a linear
//           stretch for the rest, so pixel edges stay crisp at any size.
[[nodiscard]] ViewPlan plan_view(Extent output, Extent mode, Scaling scaling, Aspect aspect);

// A window size for a new mode: its shape at the largest whole multiple that fits in
// nine tenths of `desktop` (at least one).
[[nodiscard]] Extent initial_window_size(Extent mode, Aspect aspect, Extent desktop);

using ArgbLookup = std::array<std::uint32_t, 256>;

// Colour number -> opaque ARGB8888; numbers the palette lacks are black.
[[nodiscard]] ArgbLookup argb_lookup(const Palette& palette);

// One row of colour numbers as ARGB pixels; `out` is at least as long as `row`.
void to_argb(std::span<const std::uint8_t> row, const ArgbLookup& lookup, std::uint32_t* out);

// The first and last rows that differ between two pictures of `size` colour numbers; none
// (first > last) when they are the same.
[[nodiscard]] std::pair<int, int> changed_rows(Extent size, std::span<const std::uint8_t> now,
                                               std::span<const std::uint8_t> before);

}  // namespace pc
