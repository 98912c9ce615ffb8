// What the display benchmarks run in a child process: ginger plotting in mode 12, timed
// or until a key, and the parent's side of talking to it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

#include "ginger/ginger.hpp"
#include "pc/backends/boot.hpp"
#include "timed_reporter.hpp"

namespace bench_support {

// In the child: plots `steps` points and writes their time in nanoseconds to `report`;
// with 0 steps, plots a million, writes 'r' and goes on until a key ends it.
[[noreturn]] inline void run_ginger_child(long steps, int report) {
    screen::set_screen_mode(12);
    ginger::screen_mode = 12;
    ginger::start_orbit();
    if (steps == 0) {
        for (long i = 0; i < 1'000'000; ++i) ginger::plot_next_point();  // warm, drawn, presented
        const char ready = 'r';
        if (::write(report, &ready, 1) != 1) ::_exit(3);
        for (;;) {
            ginger::plot_next_point();
            if (!screen::text_equal(screen::read_key(), "")) pc::machine().exit(0);
        }
    }
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < steps; ++i) {
        ginger::plot_next_point();
        if (!screen::text_equal(screen::read_key(), "")) ::_exit(4);
    }
    const long long nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    if (::write(report, &nanoseconds, sizeof nanoseconds) != sizeof nanoseconds) ::_exit(3);
    pc::machine().exit(0);
}

inline bool read_all(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t count = ::read(fd, bytes, size);
        if (count <= 0) return false;
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

inline int wait_child(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the benchmarks, then prints the display's throughput against headless and the
// time from a key typed to the exit, beside their targets.
inline int run_display_benchmarks(int argc, char** argv, const std::string& display, double throughput_target) {
    benchmark::Initialize(&argc, argv);
    TimedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double headless = reporter.time_of("ginger_throughput/headless/iterations:3/manual_time");
    const double shown = reporter.time_of("ginger_throughput/" + display + "/iterations:3/manual_time");
    if (headless > 0 && shown > 0) {
        std::printf("ginger throughput, %s / headless: %.3f (target at least %.1f)\n", display.c_str(),
                    headless / shown, throughput_target);
    }
    const double key = reporter.time_of("key_to_exit/iterations:10/manual_time");
    if (key > 0) std::printf("key typed to exit: %.1f ms (target within 50 ms)\n", key);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_support
