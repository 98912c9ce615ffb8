// SPDX-License-Identifier: MIT
// Our drivers' mode tables. The EGAVGA file carries a second mode 0 for adapter code 5,
// the EGA on a monochrome display, which shows 350 lines in two colours.
#include "graphics/standard_drivers.hpp"

#include "graphics/detection.hpp"

namespace graphics {

std::vector<DriverDescription> standard_drivers() {
    const auto& colour = pc::standard_palette();
    const auto& mono = pc::black_and_white_palette();
    return {
        {"CGA", 0, {{4, 0, 640, 200, mono}, {5, 0, 640, 480, mono}}},
        {"EGAVGA",
         0,
         {{0, 0, 640, 200, colour}, {1, 0, 640, 350, colour}, {2, 0, 640, 480, colour}, {0, ega_mono_code, 640, 350, mono}}},
        {"HERC", 0, {{0, 0, 720, 348, mono}}},
        {"PC3270", 0, {{0, 0, 720, 350, mono}}},
    };
}

}  // namespace graphics
