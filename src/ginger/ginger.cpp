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

void plot_next_point() {
    step_count = static_cast<Single>(Extended{step_count} + 1);
    gingerbread_step();
    if (screen_mode == 12) set_color(step_colour());
    plot_point(orbit_x, orbit_y);
}

void run() {
    select_video_mode(screen_mode);
    start_orbit();
    do {
        plot_next_point();
    } while (text_equal(read_key(), ""));
    end_program();
}

}  // namespace ginger
