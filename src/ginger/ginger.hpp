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

// Moves (orbit_x, orbit_y) one step along the orbit, each coordinate stored as a single.
inline void gingerbread_step() {
    prev_x = orbit_x;
    orbit_x = static_cast<Single>((Extended{1} - orbit_y) + screen::absolute(prev_x));
    orbit_y = prev_x;
}

// The colour of a step in mode 12: the count's remainder by 15, 0 to 14.
[[nodiscard]] inline std::int16_t step_colour() {
    return static_cast<std::int16_t>(screen::remainder_of(screen::to_int32(step_count), 15));
}

// After the menu: the window from (-extent, -extent) to (extent, extent), the start point.
void start_orbit();

// One pass of the main loop up to the key check: count, step, colour (mode 12), point.
void plot_next_point();

// The whole program: the menu, the start, then points until a key. Does not return.
[[noreturn]] void run();

}  // namespace ginger
