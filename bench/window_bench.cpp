// The window backend's cost: ginger's loop drawing into a window against the same loop
// headless, and the time from a key typed into the window to the process's end. Needs an
// X display (run under xvfb-run); each run is a child of its own, as the machine boots once.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>  // program_invocation_short_name: the child's title starts with it
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "ginger/ginger.hpp"
#include "pc/machine.hpp"

// Last: Xlib defines macros (None, Bool, Status) that other headers must not see.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include "ginger_child.hpp"

namespace {

using bench_support::read_all;
using bench_support::wait_child;

using Clock = std::chrono::steady_clock;
constexpr long steps_per_run = 60'000'000;  // about two seconds

enum class Shown { window, headless };

struct Child {
    pid_t pid = -1;
    int report = -1;  // the loop's time, or that it is plotting
};

// The pace the child runs at: none, as the throughput is the display's cost, or the
// display's own default, as a person starts it.
enum class Pace { max, display_default };

Child spawn(Shown shown, long steps, Pace pace = Pace::max) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    Child child;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::close(pipe_fds[0]);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::setenv("RETROPC_DISPLAY", shown == Shown::window ? "window" : "headless", 1);
        if (pace == Pace::max) {
            ::setenv("RETROPC_SPEED", "max", 1);
        } else {
            ::unsetenv("RETROPC_SPEED");
        }
        // For the throughput the one key is held back for good: the loop never stops.
        if (steps > 0) ::setenv("RETROPC_KEYS", "<wait:18446744073709551615>x", 1);
        if (steps < 0) bench_support::run_ginger_menu_child(pipe_fds[1]);
        // At the default pace, a second of steps warms it as a million do unpaced.
        bench_support::run_ginger_child(steps, pipe_fds[1], pace == Pace::max ? 1'000'000 : 20'000);
    }
    ::close(pipe_fds[1]);
    child.report = pipe_fds[0];
    return child;
}

// The title SDL gives a window (_NET_WM_NAME, UTF-8), or "".
std::string window_title(::Display* x, Window window) {
    const Atom net_wm_name = XInternAtom(x, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long length = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, net_wm_name, 0, 256, False, AnyPropertyType, &type, &format, &length, &after,
                           &data) != 0 || data == nullptr) {
        return "";
    }
    std::string title(reinterpret_cast<const char*>(data), format == 8 ? length : 0);
    XFree(data);
    return title;
}

// A top-level window whose title starts with `prefix` and that is shown, or 0.
Window find_window(::Display* x, const std::string& prefix) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes{};
        if (window_title(x, children[i]).starts_with(prefix) && XGetWindowAttributes(x, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            found = children[i];
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

// The child's window once SDL's thread has shown it with its title (which follows the
// program's mode a moment later), or 0 after 30 s: focus goes only to a window that is shown.
Window wait_for_window(::Display* x, const std::string& prefix) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    for (;;) {
        if (const Window window = find_window(x, prefix); window != 0 || Clock::now() > deadline) return window;
        XSync(x, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Types one key into the window, as the X server delivers a key to the focused window.
void type_key(::Display* x, Window window, KeySym symbol) {
    XSetInputFocus(x, window, RevertToParent, CurrentTime);
    XEvent event{};
    event.xkey.display = x;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(x);
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(x, symbol);
    event.xkey.time = CurrentTime;
    for (const int type : {KeyPress, KeyRelease}) {
        event.type = type;
        XSendEvent(x, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XFlush(x);
}

void ginger_throughput(benchmark::State& state, Shown shown) {
    if (shown == Shown::window && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    for (auto _ : state) {
        const Child child = spawn(shown, steps_per_run);
        if (child.pid <= 0) {
            state.SkipWithError("cannot start the child");
            return;
        }
        long long nanoseconds = 0;
        const bool reported = read_all(child.report, &nanoseconds, sizeof nanoseconds);
        const int status = wait_child(child.pid);
        ::close(child.report);
        if (!reported || status != 0) {
            state.SkipWithError("the child failed");
            return;
        }
        state.SetIterationTime(double(nanoseconds) / 1e9);
    }
    state.SetItemsProcessed(state.iterations() * steps_per_run);
}

void key_to_exit(benchmark::State& state, Pace pace) {
    ::Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    for (auto _ : state) {
        const Child child = spawn(Shown::window, 0, pace);
        char ready = 0;
        const Window window =
            read_all(child.report, &ready, 1) ? wait_for_window(x, std::string(program_invocation_short_name) + " - ") : 0;
        if (window == 0) {
            state.SkipWithError("the child's window did not appear");
            ::kill(child.pid, SIGTERM);
            wait_child(child.pid);
            break;
        }
        const auto typed = Clock::now();
        type_key(x, window, XK_x);
        const int status = wait_child(child.pid);
        const auto ended = Clock::now();
        if (status != 0) state.SkipWithError("the child failed");
        const double seconds = std::chrono::duration<double>(ended - typed).count();
        state.SetIterationTime(seconds);
        bench_support::key_to_exit_times(pace == Pace::max ? "max" : "default").push_back(seconds);
        ::close(child.report);
    }
    XCloseDisplay(x);
}

BENCHMARK_CAPTURE(ginger_throughput, headless, Shown::headless)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ginger_throughput, window, Shown::window)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
// ginger waiting at its menu: the share of a core it uses while nothing happens.
void idle_at_menu(benchmark::State& state) {
    for (auto _ : state) {
        Child child = spawn(Shown::window, -1);
        const bool measured = bench_support::measure_idle_child(child.pid, child.report);
        ::close(child.report);
        if (!measured) {
            state.SkipWithError("the child did not reach its menu");
            break;
        }
        state.SetIterationTime(5.0);
    }
}

BENCHMARK(idle_at_menu)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(key_to_exit, max, Pace::max)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(key_to_exit, default_pace, Pace::display_default)
    ->UseManualTime()
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_support::run_display_benchmarks(argc, argv, "window", 0.9); }
