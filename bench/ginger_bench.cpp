// SPDX-License-Identifier: MIT
// ginger's loop, headless, against a bare loop that does the same arithmetic and the same
// byte store, run side by side; the ratio of their times is printed at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ginger/ginger.hpp"
#include "pc/boot/boot.hpp"
#include "screen/runtime.hpp"
#include "timed_reporter.hpp"

namespace {

constexpr int steps_per_iteration = 1000;

// The program's own loop body and key check, over the program's run-time in mode 12.
void ginger_loop(benchmark::State& state) {
    static const bool ready = [] {
        screen::set_screen_mode(12);
        ginger::screen_mode = 12;
        ginger::start_orbit();
        return true;
    }();
    benchmark::DoNotOptimize(ready);
    for (auto _ : state) {
        // As the program's loop (ginger::plot_until_key), in runs of a set length.
        ginger::Orbit orbit;
        {
            screen::PointDrawing points = screen::hold_points();
            for (int i = 0; i < steps_per_iteration; ++i) {
                ginger::plot_next_point(orbit, points);
                if (!screen::text_equal(points.read_key(), "")) state.SkipWithError("a key arrived");
            }
            points.give_back();
        }
        orbit.leave();
    }
    state.SetItemsProcessed(state.iterations() * steps_per_iteration);
}

// The same arithmetic and the same byte store, nothing else.
void bare_loop(benchmark::State& state) {
    std::vector<std::uint8_t> pixels(std::size_t{640} * 480);
    const auto sx = static_cast<double>(639.0L / 24.0L);
    const auto sy = static_cast<double>(479.0L / 24.0L);
    float x = -0.1f;
    float y = 0;
    float count = 0;
    for (auto _ : state) {
        for (int i = 0; i < steps_per_iteration; ++i) {
            count = static_cast<float>(count + 1.0L);
            const float before = x;
            x = static_cast<float>((1.0L - y) + std::fabs(static_cast<long double>(before)));
            y = before;
            const auto colour = static_cast<std::uint8_t>(static_cast<std::int32_t>(lrintl(count)) % 15);
            const long column = lrintl((static_cast<long double>(x) + 12.0L) * sx);
            const long row = lrintl((12.0L - static_cast<long double>(y)) * sy);
            if (column >= 0 && column < 640 && row >= 0 && row < 480) pixels[std::size_t(row) * 640 + column] = colour;
        }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * steps_per_iteration);
}

BENCHMARK(ginger_loop);
BENCHMARK(bare_loop);

}  // namespace

int main(int argc, char** argv) {
    // Headless, and a key script that holds its one key back for good: the loop never
    // stops and standard input is left alone.
    ::setenv("RETROPC_DISPLAY", "headless", 1);
    ::setenv("RETROPC_KEYS", "<wait:18446744073709551615>x", 1);
    const pc::boot::ProcessLibrary<screen::Runtime> runtime;
    std::vector<char*> arguments = with_side_by_side_repetitions(argc, argv);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    TimedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ginger = reporter.time_of("ginger_loop");
    const double bare = reporter.time_of("bare_loop");
    if (ginger > 0 && bare > 0) {
        std::printf("ginger loop / bare loop, %s build: %.3f (target within 1.5, aim 1.2)\n", build_type, ginger / bare);
    }
    benchmark::Shutdown();
    return 0;
}
