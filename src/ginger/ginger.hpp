// SPDX-License-Identifier: MIT
// ginger: the orbit of the gingerbread map x' = 1 - y + |x|, y' = x from (-0.1, 0), one
// point per step until a key. Plain procedures over the program's own variables.
#pragma once

#include <cstdint>

#include "screen/screen.hpp"

namespace ginger {

using screen::Extended;
using screen::Single;

// The program's variables; all 0 at start.
inline Single screen_mode = 0;
inline Single extent = 0;
inline Single orbit_x = 0;
inline Single orbit_y = 0;
inline Single prev_x = 0;
inline Single step_count = 0;

// Moves the point (x, y) one step along the orbit, each coordinate stored as a single.
inline void gingerbread_step(Single& x, Single& y) {
    const Single previous = x;
    x = static_cast<Single>((Extended{1} - y) + screen::absolute(previous));
    y = previous;
}

// The colour of a step in mode 12: the count's remainder by 15, 0 to 14.
[[nodiscard]] inline std::int16_t step_colour(Single count) {
    return static_cast<std::int16_t>(screen::remainder_of(screen::to_int32(count), 15));
}

// After the menu: the window from (-extent, -extent) to (extent, extent), the start point.
void start_orbit();

// The orbit as the loop steps it: the point and the count in locals, which stay in
// registers, taken from the program's variables and left in them when the loop ends;
// nothing reads those meanwhile.
struct Orbit {
    Single x = orbit_x;
    Single y = orbit_y;
    Single count = step_count;
    bool coloured = screen_mode == 12;  // the other modes have no colour choice

    void leave() const {
        orbit_x = x;
        orbit_y = y;
        prev_x = y;  // the x before the last step
        step_count = count;
    }
};

// One pass of the main loop up to the key check: count, step, colour (mode 12), point,
// drawn through the loop's hold on the run-time's points. Inline, so that the loop keeps
// the orbit and the hold in registers.
inline void plot_next_point(Orbit& orbit, screen::PointDrawing& points) {
    orbit.count = static_cast<Single>(Extended{orbit.count} + 1);
    gingerbread_step(orbit.x, orbit.y);
    if (orbit.coloured) points.set_color(step_colour(orbit.count));
    points.plot_point(orbit.x, orbit.y);
}

// The orbit from where it stands, one point per step, until a key ends it at once.
void plot_until_key();

// The whole program: the menu, the start, then points until a key. Does not return.
[[noreturn]] void run();

}  // namespace ginger
