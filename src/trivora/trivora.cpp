// SPDX-License-Identifier: MIT
// trivora's main flow: the constants, the banner and the question, the menu, the screen
// set-up, and the 10,000 frames at a phase accumulated in single precision.
#include "trivora/trivora.hpp"


#include "screen/select_video_mode.hpp"

namespace trivora {

using namespace screen;

void set_constants() {
    pi_value = 3.14159f;
    aspect_scale = 1;
    corner_count = 3;
    step_fraction = 0.5f;
    radius = 0.5f;
    window_extent = 0.5f;
}

void show_banner() {
    print_line("");
    print_line("");
    print_line("");
    print_line("Trivora Program, 'REAL TIME' Animation");
    print_line("Recreated for the retropc collection, 2026");
    print_line("");
    print_line("");
    print_line("");
    print_line("Enter the number of points per picture");
    print_line("The higher the number the longer it takes.");
    print_line("On a fast computer try 2000");
}

bool points_in_range(Single count) {
    // NaN fails every comparison, so it is out of range too.
    return count >= 1 && count <= largest_points_per_picture && floor_of(count) == count;
}

Single read_points_per_picture() {
    Single count = input_number("");
    while (!points_in_range(count)) {
        print_line("The number of points must be a whole number from 1 to 16777216");
        count = input_number("");
    }
    return count;
}

void allocate_corners() {
    const auto elements = static_cast<std::size_t>(to_int16(corner_count)) + 1;
    corner_x = std::make_unique<Single[]>(elements);
    corner_y = std::make_unique<Single[]>(elements);
}

Single next_phase(Single frame_phase) { return static_cast<Single>(Extended{frame_phase} + phase_step); }

void show_frame(Single frame_phase) {
    clear_screen();
    locate_cursor(1, 1);
    print_line(hint_text);
    draw_frame(frame_phase);
}

void animate() {
    phase = 0;
    while (!(phase > 100)) {
        show_frame(phase);
        phase = next_phase(phase);
    }
}

void run() {
    set_constants();
    show_banner();
    points_per_picture = read_points_per_picture();
    select_video_mode(screen_mode);
    clear_screen();
    allocate_corners();
    set_window(0, 0, window_extent, window_extent, 0);
    animate();
    end_program();
}

}  // namespace trivora
