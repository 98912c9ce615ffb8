// SPDX-License-Identifier: MIT
// ginger's main flow: the menu, the window from (-12, -12) to (12, 12), then the loop of
// step, colour (mode 12 only), point and key check.
#include "ginger/ginger.hpp"

#include "screen/select_video_mode.hpp"

namespace ginger {

using namespace screen;

void start_orbit() {
    extent = 12;
    set_window(-extent, -extent, extent, extent, 0);
    orbit_x = -0.1f;
    orbit_y = 0;
}

void plot_until_key() {
    Orbit orbit;
    {
        // The steps hold the run-time's window and colour and the machine's writes while
        // they run, and check for a key through the hold.
        PointDrawing points = hold_points();
        do {
            plot_next_point(orbit, points);
        } while (text_equal(points.read_key(), ""));
        points.give_back();
    }
    orbit.leave();
}

void run() {
    select_video_mode(screen_mode);
    start_orbit();
    plot_until_key();
    end_program();
}

}  // namespace ginger
