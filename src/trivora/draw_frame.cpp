// SPDX-License-Identifier: MIT
// One frame of trivora: the triangle's corners for the phase, then the random steps.
// Every expression is worked in extended precision and rounded to single when stored.
#include "trivora/trivora.hpp"

namespace trivora {

using namespace screen;

void place_corner(Single frame_phase) {
    angle = static_cast<Single>((((Extended{corner_index} + frame_phase) * 2) * pi_value) / corner_count);
    corner_x[to_int16(corner_index)] = static_cast<Single>(cosine(angle) * radius);
    corner_y[to_int16(corner_index)] = static_cast<Single>(sine(angle) * radius);
}

void draw_frame(Single frame_phase) {
    for (corner_index = 1; corner_index <= corner_count; corner_index = static_cast<Single>(Extended{corner_index} + 1)) {  // NOLINT(clang-analyzer-security.FloatLoopCounter): the program counts its corners in a single
        place_corner(frame_phase);
        plot_point(static_cast<Single>(Extended{corner_x[to_int16(corner_index)]} * aspect_scale),
                   static_cast<Single>(Extended{corner_y[to_int16(corner_index)]} / aspect_scale));
        if (!text_equal(read_key(), "")) end_program();
    }

    // The steps work on locals, which stay in registers through the loop, and leave them
    // in the frame's variables at the end; nothing reads those while the steps run.
    // Corner 1 as placed, not folded.
    Single x = corner_x[1];
    Single y = corner_y[1];
    Single count = 0;
    Single corner = 0;
    // Modes 2 and 3 have no colour choice.
    const bool coloured = screen_mode == 9 || screen_mode == 12;
    {
        // The steps hold the run-time's random sequence, window and colour while they run.
        PointDrawing steps = hold_points();
        do {
            corner = corner_for(steps.random_unit());
            if (coloured) steps.set_color(to_int16(corner));
            move_and_fold(corner, x, y);
            count = static_cast<Single>(Extended{count} + 1);
            steps.plot_point(static_cast<Single>(Extended{x} * aspect_scale),
                             static_cast<Single>(Extended{y} / aspect_scale));
        } while (count != points_per_picture);
        steps.give_back();
    }
    point_x = x;
    point_y = y;
    step_count = count;
    chosen_corner = corner;
}

}  // namespace trivora
