// SPDX-License-Identifier: MIT
// trivora: a turning triangle, 10,000 frames, each its corners and then a point moved
// again and again halfway toward a random corner and folded into the first quadrant.
// Plain procedures over the program's own variables, which all live here.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>

#include "screen/screen.hpp"

namespace trivora {

using screen::Extended;
using screen::Single;

// ---- the program's variables; all 0 at start

// Constants, set by set_constants in this order and never changed after.
inline Single pi_value = 0;
inline Single aspect_scale = 0;
inline Single corner_count = 0;
inline Single step_fraction = 0;
inline Single radius = 0;
inline Single window_extent = 0;

inline Single points_per_picture = 0;
inline Single screen_mode = 0;
// Indexed 0 to corner_count; element 0 is never used. Allocated once, after the mode is set.
inline std::unique_ptr<Single[]> corner_x;
inline std::unique_ptr<Single[]> corner_y;
inline Single phase = 0;

// The frame's variables, overwritten by every frame before they are read.
inline Single corner_index = 0;
inline Single angle = 0;
inline Single point_x = 0;
inline Single point_y = 0;
inline Single step_count = 0;
inline Single chosen_corner = 0;

// The single nearest 0.01: what the phase grows by from frame to frame.
inline constexpr Single phase_step = 0.01f;
// The largest count a single-precision counter reaches one by one.
inline constexpr Single largest_points_per_picture = 16777216.0f;
inline constexpr std::string_view hint_text = "Press any key to end.";

// ---- the frame

// Places corner `corner_index` for `frame_phase`: its angle, then its x and y.
void place_corner(Single frame_phase);
// The steps' arithmetic, inline: it runs for every point.

// The corner a random value in [0, 1) picks: 1 to corner_count.
[[nodiscard]] inline Single corner_for(Single random) {
    return static_cast<Single>(screen::floor_of(Extended{random} * corner_count) + 1);
}
// Moves (x, y) step_fraction of the way toward corner `corner`, then folds it into the
// first quadrant. Each coordinate is folded as its move is stored: the absolute value of
// a rounded single is the rounded absolute value, and neither move reads the other
// coordinate, so the singles are those of folding both after both moves, one rounding
// trip the fewer.
inline void move_and_fold(Single corner, Single& x, Single& y) {
    // An index held as a single is rounded to the nearest integer.
    const auto index = screen::to_int16(corner);
    x = static_cast<Single>(screen::absolute(((Extended{corner_x[index]} - x) * step_fraction) + x));
    y = static_cast<Single>(screen::absolute(((Extended{corner_y[index]} - y) * step_fraction) + y));
}
// One frame: the corners with a key check after each (a key ends the program), then
// points_per_picture steps without one.
void draw_frame(Single frame_phase);

// ---- the driver

void set_constants();
// The banner and the three prompt lines.
void show_banner();
// A whole number from 1 to 16,777,216: the only counts a frame's steps reach and stop at.
[[nodiscard]] bool points_in_range(Single count);
// input_number until the entry is in range, saying why when it is not.
[[nodiscard]] Single read_points_per_picture();
void allocate_corners();
// The phase after `frame_phase`, accumulated in single precision.
[[nodiscard]] Single next_phase(Single frame_phase);
// One frame on a cleared screen below the hint.
void show_frame(Single frame_phase);
// The frame loop: phases 0, 0.01, ... while not above 100.
void animate();
// The whole program. Does not return.
[[noreturn]] void run();

}  // namespace trivora
