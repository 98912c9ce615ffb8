// SPDX-License-Identifier: MIT
// trivora's animation headless against a bare loop that does the same clears, corners
// and steps on a plain byte array, side by side: what the run-time costs per point.
// Not a test; compare the two times in one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/boot/boot.hpp"
#include "screen/runtime.hpp"
#include "screen/screen.hpp"
#include "trivora/trivora.hpp"
#include "timed_reporter.hpp"

namespace {

constexpr int width = 640;
constexpr int height = 480;
constexpr int whole_run = 10000;

// The program as run() leaves it before the animation: VGA, the window 0 to 0.5.
void prepare_program(float points) {
    static bool prepared = false;
    trivora::points_per_picture = points;
    if (prepared) return;
    prepared = true;
    trivora::set_constants();
    trivora::screen_mode = 12;
    screen::set_screen_mode(12);
    screen::clear_screen();
    trivora::allocate_corners();
    screen::set_window(0, 0, trivora::window_extent, trivora::window_extent, 0);
}

// A whole run is animate(); a shorter one shows its first `frames` frames the same way.
void run_frames(int frames) {
    if (frames == whole_run) {
        trivora::animate();
        return;
    }
    float phase = 0;
    for (int frame = 0; frame < frames; ++frame) {
        trivora::show_frame(phase);
        phase = trivora::next_phase(phase);
    }
}

void trivora_animation(benchmark::State& state) {
    const auto points = static_cast<float>(state.range(0));
    const auto frames = static_cast<int>(state.range(1));
    prepare_program(points);
    for (auto _ : state) run_frames(frames);
    state.counters["ns_per_point"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * frames * static_cast<double>(points),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same arithmetic with nothing around it: a byte array, its own random sequence,
// the window's scale factors, a bounds check and a store per point.
struct BareLoop {
    std::vector<std::uint8_t> screen = std::vector<std::uint8_t>(std::size_t(width) * height);
    std::uint32_t random_state = 0x50000;
    double sx = static_cast<double>((width - 1) / 0.5L);
    double sy = static_cast<double>((height - 1) / 0.5L);
    std::uint8_t colour = 15;
    // The plotted x is multiplied by it and the plotted y divided by it, as the steps do;
    // set from outside so that the compiler cannot fold the 1 away.
    float aspect = 0;
    static constexpr float steps[2] = {0.0f, 1.0f};
    float corner_x[4] = {};
    float corner_y[4] = {};

    void plot_scaled(float x, float y) {
        plot(static_cast<float>(static_cast<long double>(x) * aspect), static_cast<float>(static_cast<long double>(y) / aspect));
    }
    void plot(float x, float y) {
        const long column = lrintl(static_cast<long double>(x) * sx);
        const long row = lrintl((0.5L - y) * sy);
        if (column < 0 || column >= width || row < 0 || row >= height) return;
        screen[std::size_t(row) * width + std::size_t(column)] = colour;
    }
    void frame(float phase, float points) {
        std::fill(screen.begin(), screen.end(), std::uint8_t{0});
        for (int k = 1; k <= 3; ++k) {
            const auto a = static_cast<float>((((k + static_cast<long double>(phase)) * 2) * 3.14159f) / 3);
            corner_x[k] = static_cast<float>(std::cos(static_cast<long double>(a)) * 0.5L);
            corner_y[k] = static_cast<float>(std::sin(static_cast<long double>(a)) * 0.5L);
            plot_scaled(corner_x[k], corner_y[k]);
        }
        float x = corner_x[1];
        float y = corner_y[1];
        float count = 0;
        do {
            random_state = (random_state * 16598013u + 12820163u) & 0xFFFFFFu;
            const float r = static_cast<float>(random_state) / 16777216.0f;
            // The floor as the run-time takes it: the nearest integer, less the one from a
            // table where that lies above (a branch on it would be a guess lost half the
            // time); held as a single and rounded, as the program does.
            const long double product = static_cast<long double>(r) * 3;
            const long double nearest = std::rint(product);
            const long double whole = nearest - steps[nearest > product ? 1 : 0];
            const auto chosen = static_cast<float>(whole + 1);
            const auto k = static_cast<int>(lrintl(chosen));
            colour = static_cast<std::uint8_t>(k);
            x = static_cast<float>(std::fabs((corner_x[k] - static_cast<long double>(x)) * 0.5L + x));
            y = static_cast<float>(std::fabs((corner_y[k] - static_cast<long double>(y)) * 0.5L + y));
            count = static_cast<float>(count + 1.0L);
            plot_scaled(x, y);
        } while (count != points);
    }
};

void bare_loop(benchmark::State& state) {
    const auto points = static_cast<float>(state.range(0));
    const auto frames = static_cast<int>(state.range(1));
    BareLoop loop;
    loop.aspect = 1;
    benchmark::DoNotOptimize(loop.aspect);
    for (auto _ : state) {
        float phase = 0;
        for (int frame = 0; frame < frames; ++frame) {
            loop.frame(phase, points);
            phase = static_cast<float>(phase + 0.01L);
        }
        benchmark::DoNotOptimize(loop.screen.data());
    }
    state.counters["ns_per_point"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * frames * static_cast<double>(points),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Whole runs at the suggested 2000 points; at 200,000 points a whole run is minutes, so
// 100 frames of it stand for the rest (every frame costs the same).
BENCHMARK(trivora_animation)->Args({2000, whole_run})->Args({200000, 100})->Unit(benchmark::kMillisecond);
BENCHMARK(bare_loop)->Args({2000, whole_run})->Args({200000, 100})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Headless, and no keyboard: the frames find no key, as in a run nobody interrupts.
    setenv("RETROPC_DISPLAY", "headless", 1);
    setenv("RETROPC_KEYS", "<wait:1>", 1);
    const pc::boot::ProcessLibrary<screen::Runtime> runtime;
    std::vector<char*> arguments = with_side_by_side_repetitions(argc, argv);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    TimedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* args : {"2000/10000", "200000/100"}) {
        const double program = reporter.time_of(std::string("trivora_animation/") + args);
        const double bare = reporter.time_of(std::string("bare_loop/") + args);
        if (program > 0 && bare > 0) {
            std::printf("trivora / bare loop at %s, %s build: %.3f (target at most 1.2)\n", args, build_type,
                        program / bare);
        }
    }
    benchmark::Shutdown();
    return 0;
}
