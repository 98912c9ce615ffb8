// SPDX-License-Identifier: MIT
// What recording costs: the program's side (an offer of a 640x480 16-colour screen at 60
// refreshes a second, a few points drawn between offers) against the encoder thread's
// side (one frame composed, compared and compressed). Not a test; read the two together.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "pc/capture/recording.hpp"
#include "pc/capture/recording_encoder.hpp"
#include "timed_reporter.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int width = 640;
constexpr int height = 480;
// VGA's largest screen, the text mode's 720x400 and 640x480 side by side.
constexpr int logical_width = 720;
constexpr int logical_height = 480;

// Points scattered as a drawing program's are, from a fixed sequence.
class Points {
public:
    void draw(pc::Framebuffer& screen, int count) {
        for (int i = 0; i < count; ++i) {
            const std::uint32_t x = next() % width;
            const std::uint32_t y = next() % height;
            screen.set(static_cast<int>(x), static_cast<int>(y), static_cast<std::uint8_t>(1 + next() % 15));
        }
    }

private:
    std::uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    std::uint32_t state_ = 12345;
};

// The program's side at its real pace: only the offer is timed, the rest of each refresh
// is slept through while the encoder works on its own thread.
void offer_at_sixty_a_second(benchmark::State& state) {
    const auto points_per_refresh = static_cast<int>(state.range(0));
    const auto path = (std::filesystem::temp_directory_path() / ("recording-bench-" + std::to_string(::getpid()) + ".gif")).string();
    pc::Recorder recorder(path, logical_width, logical_height);
    pc::Framebuffer screen(width, height);
    Points points;
    const auto refresh = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / 60;
    auto next_refresh = Clock::now();
    double slowest = 0;
    for (auto _ : state) {
        points.draw(screen, points_per_refresh);
        const auto before = Clock::now();
        recorder.offer(screen, pc::standard_palette(), before);
        const double took = std::chrono::duration<double>(Clock::now() - before).count();
        state.SetIterationTime(took);
        slowest = std::max(slowest, took);
        next_refresh += refresh;
        std::this_thread::sleep_until(next_refresh);
    }
    const auto summary = recorder.finish(screen, pc::standard_palette(), Clock::now());
    std::filesystem::remove(path);
    state.counters["slowest_us"] = slowest * 1e6;
    state.counters["frames"] = summary.frames;
    state.counters["merged"] = static_cast<double>(summary.merged);  // 0: the encoder kept up
    state.counters["bytes_per_frame"] = static_cast<double>(summary.bytes) / summary.frames;
}

// The encoder thread's side, one frame at a time: what rate of frames it keeps up with.
enum class Change { few_points, new_picture, noise };

void encode_frame(benchmark::State& state, Change change) {
    std::uint64_t bytes = 0;
    pc::RecordingEncoder encoder([&](std::span<const std::uint8_t> part) { bytes += part.size(); }, logical_width,
                                 logical_height);
    pc::Framebuffer screen(width, height);
    Points points;
    auto time = pc::RecordingEncoder::Duration::zero();
    for (auto _ : state) {
        switch (change) {
        case Change::few_points: points.draw(screen, 100); break;
        case Change::new_picture:  // trivora at 2000 points: a cleared screen, a new figure
            screen.fill(0);
            points.draw(screen, 2000);
            break;
        case Change::noise: points.draw(screen, width * height); break;
        }
        time += std::chrono::milliseconds(20);
        benchmark::DoNotOptimize(encoder.add(screen, pc::standard_palette(), time));
    }
    encoder.finish(time);
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

BENCHMARK(offer_at_sixty_a_second)->Arg(100)->Arg(2000)->Iterations(240)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(encode_frame, few_points, Change::few_points)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(encode_frame, new_picture, Change::new_picture)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(encode_frame, noise, Change::noise)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TimedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* points : {"100", "2000"}) {
        const double offer = reporter.time_of(std::string("offer_at_sixty_a_second/") + points +
                                              "/iterations:240/manual_time");
        if (offer > 0) {
            std::printf("an offer with %s points drawn a refresh: %.1f us, %.2f%% of a 60 Hz refresh\n", points, offer,
                        offer / (1e6 / 60) * 100);
        }
    }
    for (const char* change : {"few_points", "new_picture", "noise"}) {
        const double frame = reporter.time_of(std::string("encode_frame/") + change);
        if (frame > 0) {
            std::printf("the encoder keeps up with %.0f frames a second of %s (a frame can come every 20 ms: 50)\n",
                        1e6 / frame, change);
        }
    }
    benchmark::Shutdown();
    return 0;
}
