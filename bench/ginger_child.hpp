// SPDX-License-Identifier: MIT
// What the display benchmarks run in a child process: ginger plotting in mode 12, timed
// or until a key, and the parent's side of talking to it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "ginger/ginger.hpp"
#include "screen/screen.hpp"
#include "pc/boot/boot.hpp"
#include "screen/runtime.hpp"
#include "timed_reporter.hpp"

namespace bench_support {

// ginger's loop for `steps` points; a key meanwhile ends the child with status 4.
inline void plot_steps(long steps) {
    ginger::Orbit orbit;
    {
        screen::PointDrawing points = screen::hold_points();
        for (long i = 0; i < steps; ++i) {
            ginger::plot_next_point(orbit, points);
            if (!screen::text_equal(points.read_key(), "")) ::_exit(4);
        }
        points.give_back();
    }
    orbit.leave();
}

// In the child: plots `steps` points and writes their time in nanoseconds to `report`;
// with 0 steps, plots a million, writes 'r' and goes on until a key ends it.
[[noreturn]] inline void run_ginger_child(long steps, int report) {
    pc::boot::ProcessLibrary<screen::Runtime> runtime;
    screen::set_screen_mode(12);
    ginger::screen_mode = 12;
    ginger::start_orbit();
    if (steps == 0) {
        plot_steps(1'000'000);  // warm, drawn, presented
        const char ready = 'r';
        if (::write(report, &ready, 1) != 1) ::_exit(3);
        ginger::plot_until_key();
        screen::end_program();  // as ginger ends
    }
    const auto start = std::chrono::steady_clock::now();
    plot_steps(steps);
    const long long nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    if (::write(report, &nanoseconds, sizeof nanoseconds) != sizeof nanoseconds) ::_exit(3);
    runtime.get().machine().exit(0);
}

// In the child: ginger itself, from its menu on; writes 'r' as the menu starts to poll.
[[noreturn]] inline void run_ginger_menu_child(int report) {
    const pc::boot::ProcessLibrary<screen::Runtime> runtime;  // booted: the display stands
    const char ready = 'r';
    if (::write(report, &ready, 1) != 1) ::_exit(3);
    ginger::run();
}

// The share of one core the process `pid` used, all its threads, over `seconds`.
inline double core_share(pid_t pid, double seconds) {
    const auto ticks = [pid] {
        std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
        if (stat == nullptr) return -1.0;
        char line[1024] = {};
        const bool read = std::fgets(line, sizeof line, stat) != nullptr;
        std::fclose(stat);
        if (!read) return -1.0;
        // The fields after the command's closing parenthesis; user and system time are 12 and 13 of them.
        const char* rest = std::strrchr(line, ')');
        unsigned long user = 0, system = 0;
        if (rest == nullptr || std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2) {
            return -1.0;
        }
        return double(user + system);
    };
    const double before = ticks();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double after = ticks();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (before < 0 || after < 0) return -1;
    return (after - before) / double(::sysconf(_SC_CLK_TCK)) / elapsed;
}

// The share a process waiting at ginger's menu used, in percent, for the report.
inline std::vector<double>& idle_shares() {
    static std::vector<double> shares;
    return shares;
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

// The state letter of /proc/PID/stat (R running, S sleeping, ...), or '?' when it is gone.
inline char process_state(pid_t pid) {
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (stat == nullptr) return '?';
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    const char* rest = read ? std::strrchr(line, ')') : nullptr;
    return rest != nullptr && rest[1] == ' ' ? rest[2] : '?';
}

// Waits until the child has gone idle: its menu drawn, it sleeps in its wait between key
// checks, seen asleep ten times in a row 2 ms apart (a child still drawing or polling is
// seen running). False after 10 s: a child that never idles.
inline bool wait_until_idle(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int asleep_in_a_row = 0; asleep_in_a_row < 10;) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        asleep_in_a_row = process_state(pid) == 'S' ? asleep_in_a_row + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// One child waiting at its menu: once it has gone idle after its 'r' and the first pictures
// (or never did, in 10 s, which the figure then shows), its share of a core over 5 s goes
// to idle_shares(); then it is ended. False when it could not be measured.
inline bool measure_idle_child(pid_t pid, int report) {
    char ready = 0;
    if (pid <= 0 || !read_all(report, &ready, 1)) return false;
    (void)wait_until_idle(pid);
    const double share = core_share(pid, 5.0);
    ::kill(pid, SIGTERM);
    wait_child(pid);
    if (share < 0) return false;
    idle_shares().push_back(share * 100);
    return true;
}

// Each key's time to the child's end, in seconds, for the median.
inline std::vector<double>& key_to_exit_times() {
    static std::vector<double> times;
    return times;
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
    if (auto& shares = idle_shares(); !shares.empty()) {
        std::sort(shares.begin(), shares.end());
        std::printf("ginger at its menu: %.2f%% of a core over 5 s (median of %zu; %.2f to %.2f; target at most 2%%)\n",
                    shares[shares.size() / 2], shares.size(), shares.front(), shares.back());
    }
    if (auto& times = key_to_exit_times(); !times.empty()) {
        std::sort(times.begin(), times.end());
        std::printf("key typed to exit: median %.1f ms, %.1f to %.1f ms over %zu keys (target: median within 20 ms)\n",
                    times[times.size() / 2] * 1e3, times.front() * 1e3, times.back() * 1e3, times.size());
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_support
