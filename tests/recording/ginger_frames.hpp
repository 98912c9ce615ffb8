// SPDX-License-Identifier: MIT
// ginger's recorded frames read back: which show the start, the menu and the orbit, and
// for each orbit frame the step count it shows, found by recomputing the orbit natively.
// For the recording tests and the page's (through recording_facts).
#pragma once

#include <cstdint>
#include <vector>

#include "pc/images/gif.hpp"

namespace recorded {

// How the frames of a ginger run on VGA read.
struct GingerFrames {
    std::size_t empty = 0, menu = 0, orbit = 0;
    std::size_t other = 0;  // frames that are none of those
    std::vector<std::uint64_t> steps;  // of each orbit frame
};

// An orbit frame is one the orbit reaches within `step_limit` steps.
[[nodiscard]] GingerFrames read_ginger_frames(const pc::DecodedGif& gif, std::uint64_t step_limit);

[[nodiscard]] bool strictly_increasing(const std::vector<std::uint64_t>& values);

}  // namespace recorded
