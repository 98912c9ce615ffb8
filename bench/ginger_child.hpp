// What the display benchmarks run in a child process: ginger plotting in mode 12, timed
// or until a key, and the parent's side of talking to it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>

#include "ginger/ginger.hpp"
#include "pc/machine.hpp"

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

}  // namespace bench_support
