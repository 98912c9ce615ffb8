// SPDX-License-Identifier: MIT
// The terminal backend's cost: ginger's loop drawing on a pseudo-terminal against the same
// loop headless, and the time from a key typed on the terminal to the process's end. The
// machine boots once a process, so each run is a child of its own; the parent plays a fast
// terminal that reads everything and answers DA1.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "ginger/ginger.hpp"
#include "pc/machine/machine.hpp"
#include "ginger_child.hpp"

namespace {

using bench_support::read_all;
using bench_support::wait_child;

using Clock = std::chrono::steady_clock;
constexpr long steps_per_run = 60'000'000;  // about two seconds

enum class Display { terminal, headless };

struct Child {
    pid_t pid = -1;
    int master = -1;      // the terminal side, for the terminal display
    int report = -1;      // what the child tells: its loop's time, or that it is plotting
};

Child spawn(Display display, long steps) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    Child child;
    std::string slave_name;
    if (display == Display::terminal) {
        child.master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (child.master < 0 || ::grantpt(child.master) != 0 || ::unlockpt(child.master) != 0) return {};
        slave_name = ::ptsname(child.master);
        winsize size{};
        size.ws_col = 100;
        size.ws_row = 30;
        ::ioctl(child.master, TIOCSWINSZ, &size);
    }
    child.pid = ::fork();
    if (child.pid == 0) {
        ::close(pipe_fds[0]);
        if (display == Display::terminal) {
            ::setsid();
            const int slave = ::open(slave_name.c_str(), O_RDWR);
            ::dup2(slave, STDIN_FILENO);
            ::dup2(slave, STDOUT_FILENO);
            ::setenv("RETROPC_DISPLAY", "terminal", 1);
            ::setenv("RETROPC_SPEED", "max", 1);  // the display's own cost, not a pace
            ::setenv("TERM", "xterm-256color", 1);
            ::unsetenv("TMUX");
            ::unsetenv("STY");
        } else {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::setenv("RETROPC_DISPLAY", "headless", 1);
            // The one key is held back for good: the loop never stops.
            ::setenv("RETROPC_KEYS", "<wait:18446744073709551615>x", 1);
        }
        if (steps < 0) bench_support::run_ginger_menu_child(pipe_fds[1]);
        bench_support::run_ginger_child(steps, pipe_fds[1]);
    }
    ::close(pipe_fds[1]);
    child.report = pipe_fds[0];
    return child;
}

// A fast terminal: reads all the child writes and answers the device attributes query.
class TerminalReader {
public:
    TerminalReader(int master, long long& total) : master_(master), total_(total), thread_([this] { run(); }) {}
    ~TerminalReader() {
        thread_.join();
        total_ += bytes_;
    }

private:
    void run() {
        char buffer[65536];
        std::string tail;
        for (;;) {
            const ssize_t count = ::read(master_, buffer, sizeof buffer);
            if (count <= 0) return;  // the child closed its side
            bytes_ += count;
            tail.append(buffer, static_cast<std::size_t>(count));
            if (tail.find("\x1b[c") != std::string::npos) {
                const char reply[] = "\x1b[?62;22c";
                if (::write(master_, reply, sizeof reply - 1) < 0) return;
            }
            if (tail.size() > 16) tail.erase(0, tail.size() - 16);
        }
    }
    int master_;
    long long& total_;
    std::atomic<long long> bytes_{0};
    std::thread thread_;
};

void ginger_throughput(benchmark::State& state, Display display) {
    long long written = 0;
    for (auto _ : state) {
        Child child = spawn(display, steps_per_run);
        if (child.pid <= 0) {
            state.SkipWithError("cannot start the child");
            return;
        }
        std::unique_ptr<TerminalReader> reader;
        if (child.master >= 0) reader = std::make_unique<TerminalReader>(child.master, written);
        long long nanoseconds = 0;
        const bool reported = read_all(child.report, &nanoseconds, sizeof nanoseconds);
        const int status = wait_child(child.pid);
        if (reader != nullptr) {
            reader.reset();  // joins once the child's side has closed
        }
        ::close(child.report);
        if (child.master >= 0) ::close(child.master);
        if (!reported || status != 0) {
            state.SkipWithError("the child failed");
            return;
        }
        state.SetIterationTime(double(nanoseconds) / 1e9);
    }
    state.SetItemsProcessed(state.iterations() * steps_per_run);
    // What reached the terminal: proof that the terminal display drew, and its cost in bytes.
    state.counters["terminal_bytes_per_run"] = double(written) / double(state.iterations());
}

void key_to_exit(benchmark::State& state) {
    for (auto _ : state) {
        Child child = spawn(Display::terminal, 0);
        if (child.pid <= 0) {
            state.SkipWithError("cannot start the child");
            return;
        }
        long long written = 0;
        TerminalReader reader(child.master, written);
        char ready = 0;
        if (!read_all(child.report, &ready, 1)) {
            state.SkipWithError("the child did not start plotting");
            wait_child(child.pid);
            return;
        }
        const auto typed = Clock::now();
        if (::write(child.master, "x", 1) != 1) state.SkipWithError("cannot type");
        const int status = wait_child(child.pid);
        const auto ended = Clock::now();
        if (status != 0) state.SkipWithError("the child failed");
        const double seconds = std::chrono::duration<double>(ended - typed).count();
        state.SetIterationTime(seconds);
        bench_support::key_to_exit_times().push_back(seconds);
        ::close(child.report);
        ::close(child.master);
    }
}

BENCHMARK_CAPTURE(ginger_throughput, headless, Display::headless)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ginger_throughput, terminal, Display::terminal)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
// ginger waiting at its menu: the share of a core it uses while nothing happens.
void idle_at_menu(benchmark::State& state) {
    for (auto _ : state) {
        Child child = spawn(Display::terminal, -1);
        long long written = 0;
        const bool measured = [&] {
            TerminalReader reader(child.master, written);
            return bench_support::measure_idle_child(child.pid, child.report);
        }();
        ::close(child.report);
        ::close(child.master);
        if (!measured) {
            state.SkipWithError("the child did not reach its menu");
            break;
        }
        state.SetIterationTime(5.0);
    }
}

BENCHMARK(idle_at_menu)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(key_to_exit)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_support::run_display_benchmarks(argc, argv, "terminal", 0.8); }
