// SPDX-License-Identifier: MIT
// What a recording holds, for the shell tests and the page's: its size, frames and
// length, whether its last frame is a snapshot's picture centred, and with --ginger=LIMIT
// how its frames read as a ginger run on VGA (orbit frames within LIMIT steps).
// usage: recording_facts [--ginger=LIMIT] FILE.gif [SNAPSHOT.png]
// prints: width=W height=H frames=N hundredths=D [last_is_snapshot=yes|no]
//         [menu_frames=M orbit_frames=O other_frames=X steps=S1,S2,...]
// status 1 when the file is not a whole GIF.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "ginger_frames.hpp"
#include "recorded.hpp"
#include "run_program.hpp"

namespace {

void print_ginger_frames(const pc::DecodedGif& gif, std::uint64_t step_limit) {
    const auto frames = recorded::read_ginger_frames(gif, step_limit);
    std::printf(" menu_frames=%zu orbit_frames=%zu other_frames=%zu steps=", frames.menu, frames.orbit, frames.other);
    for (std::size_t i = 0; i < frames.steps.size(); ++i) {
        std::printf("%s%llu", i == 0 ? "" : ",", static_cast<unsigned long long>(frames.steps[i]));
    }
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::string_view ginger_option = "--ginger=";
    std::uint64_t ginger_limit = 0;
    if (argc > 1 && std::string_view(argv[1]).starts_with(ginger_option)) {
        ginger_limit = std::strtoull(argv[1] + ginger_option.size(), nullptr, 10);
        --argc;
        ++argv;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: recording_facts [--ginger=LIMIT] FILE.gif [SNAPSHOT.png]\n");
        return 2;
    }
    try {
        const auto gif = recorded::read_gif(argv[1]);
        std::printf("width=%d height=%d frames=%zu hundredths=%ld", gif.width, gif.height, gif.frames.size(),
                    recorded::total_delay(gif));
        if (argc == 3) {
            const auto snapshot = test_support::read_snapshot(argv[2]);
            const auto wanted = recorded::centred(snapshot.pixels, snapshot.palette, gif.width, gif.height);
            std::size_t last_differences = 0;
            recorded::play(gif, [&](std::size_t, const pc::GifPlayer& shown) {
                last_differences = recorded::differences(shown, wanted);
            });
            std::printf(" last_is_snapshot=%s", last_differences == 0 ? "yes" : "no");
        }
        if (ginger_limit > 0) print_ginger_frames(gif, ginger_limit);
        std::printf("\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "recording_facts: %s\n", error.what());
        return 1;
    }
    return 0;
}
