// What a recording holds, for the shell tests: its size, frames and length, and whether
// its last frame is a snapshot's picture centred.
// usage: recording_facts FILE.gif [SNAPSHOT.png]
// prints: width=W height=H frames=N hundredths=D [last_is_snapshot=yes|no]; status 1 when
// the file is not a whole GIF.
#include <cstdio>
#include <exception>
#include <string>

#include "recorded.hpp"
#include "run_program.hpp"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: recording_facts FILE.gif [SNAPSHOT.png]\n");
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
        std::printf("\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "recording_facts: %s\n", error.what());
        return 1;
    }
    return 0;
}
