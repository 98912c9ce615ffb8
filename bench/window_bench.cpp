// SPDX-License-Identifier: MIT
// The window's cost as a person meets it: the built ginger started in a window on a
// virtual X server of the benchmark's own (1920x1440, no GPU), keys typed through XTEST as
// the X server delivers a keyboard's, for each way the window draws. Resident memory and
// the idle share of a core (all threads, 5 s) at the menu; a key typed while it plots to
// the process's end; its throughput against headless in a 720x540 window and full screen.
// Runs of the two ways alternate, so that a change in the machine's load falls on both.
// usage: window_bench [RUNS]   (5 runs of each figure, 21 keys a way, unless said)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib defines macros (None, Bool, Status) that other headers must not see.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;
using Variables = std::map<std::string, std::string>;

constexpr int screen_width = 1920;
constexpr int screen_height = 1440;
// Key checks ginger makes plotting, about one a point: the difference of two runs is the
// plotting alone, start-up and the window's opening cancelled out.
constexpr long short_run_checks = 20'000'000;
constexpr long long_run_checks = 220'000'000;

[[noreturn]] void give_up(const std::string& why) {
    std::fprintf(stderr, "window_bench: %s\n", why.c_str());
    std::exit(1);
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// ---------------------------------------------------------------- processes

pid_t start_process(const std::vector<std::string>& argv, const Variables& variables, int keep_fd = -1) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int null = ::open("/dev/null", O_RDWR);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, fd);
    for (const auto& [name, value] : variables) {
        if (value.empty()) {
            ::unsetenv(name.c_str());
        } else {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    if (keep_fd >= 0) ::fcntl(keep_fd, F_SETFD, 0);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

int wait_process(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void end_process(pid_t pid) {
    ::kill(pid, SIGTERM);
    wait_process(pid);
}

// The state letter of /proc/PID/stat (R running, S sleeping, ...), '?' when it is gone.
struct ProcessStat {
    char state = '?';
};

ProcessStat process_stat(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return {};
    return {line[close + 2]};
}

double resident_megabytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return -1;
}

// Whether Mesa's GL libraries are mapped into the process.
bool mesa_mapped(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(in, line);) {
        if (line.find("libLLVM") != std::string::npos || line.find("_dri.so") != std::string::npos ||
            line.find("libGLX_mesa") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Idle once its main thread is seen asleep ten times in a row, 2 ms apart.
bool wait_until_idle(pid_t pid) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    for (int asleep = 0; asleep < 10;) {
        if (Clock::now() > deadline) return false;
        asleep = process_stat(pid).state == 'S' ? asleep + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Nanoseconds every thread of the process has run, from the scheduler's own count (finer
// than the clock ticks of /proc/PID/stat), or -1.
double cpu_nanoseconds(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    bool any = false;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "schedstat");
        double ran = 0;
        if (in >> ran) {
            total += ran;
            any = true;
        }
    }
    return any ? total : -1;
}

double core_share(pid_t pid, double seconds) {
    const double before = cpu_nanoseconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double after = cpu_nanoseconds(pid);
    if (before < 0 || after < 0) return -1;
    return (after - before) / 1e9 / seconds_since(start);
}

// ---------------------------------------------------------------- the X server

struct XServer {
    pid_t pid = -1;
    std::string display;
};

XServer start_x_server() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) give_up("pipe");
    const std::string size = std::to_string(screen_width) + "x" + std::to_string(screen_height) + "x24";
    XServer server;
    server.pid = start_process({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", size, "-nolisten", "tcp"},
                               {}, ends[1]);
    ::close(ends[1]);
    std::string number;
    char c = 0;
    while (::read(ends[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ends[0]);
    if (number.empty()) give_up("Xvfb did not start (is the xvfb package installed?)");
    server.display = ":" + number;
    return server;
}

std::string window_title(::Display* x, Window window) {
    const Atom net_wm_name = XInternAtom(x, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long length = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, net_wm_name, 0, 256, False, AnyPropertyType, &type, &format, &length, &after,
                           &data) != Success ||
        data == nullptr) {
        return "";
    }
    std::string title(reinterpret_cast<const char*>(data), format == 8 ? length : 0);
    XFree(data);
    return title;
}

// A shown top-level window whose title starts with `prefix`, or 0.
Window find_window(::Display* x, const std::string& prefix) {
    Window root = 0, parent = 0;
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

// The window titled so, waited for up to 30 s while `pid` runs; 0 if it never came.
Window wait_for_window(::Display* x, const std::string& prefix, pid_t pid) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline && process_stat(pid).state != '?') {
        if (const Window window = find_window(x, prefix)) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

// A key pressed and let go through XTEST, into `window` given the keyboard first.
void type_key(::Display* x, Window window, KeySym symbol) {
    XSetInputFocus(x, window, RevertToParent, CurrentTime);
    const KeyCode key = XKeysymToKeycode(x, symbol);
    XTestFakeKeyEvent(x, key, True, CurrentTime);
    XTestFakeKeyEvent(x, key, False, CurrentTime);
    XFlush(x);
}

std::pair<int, int> window_size(::Display* x, Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(x, window, &attributes);
    return {attributes.width, attributes.height};
}

// Waits up to 10 s for the window to have the size asked.
bool wait_for_size(::Display* x, Window window, int width, int height) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        if (window_size(x, window) == std::pair{width, height}) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// ---------------------------------------------------------------- the figures

struct Way {
    explicit Way(const char* renderer) : name(renderer) {}
    const char* name;  // RETROPC_RENDERER
    std::vector<double> resident;
    std::vector<double> idle;
    std::vector<double> key_to_exit;
    std::vector<double> key_to_exit_paced;  // at the window's default pace
    std::vector<double> throughput_small;
    std::vector<double> throughput_full;
    bool mesa = false;
};

const std::string ginger = RETROPC_BIN_DIR "/ginger";

// Unpaced: the figures are the window's own cost, not the pace a person watches at.
Variables window_variables(const Way& way) {
    return {{"RETROPC_DISPLAY", "window"}, {"RETROPC_RENDERER", way.name}, {"RETROPC_KEYS", ""}, {"RETROPC_SPEED", "max"}};
}

enum class Pace { max, window_default };

// ginger at its menu: resident memory once idle, then its share of a core over 5 s.
void measure_menu(::Display* x, Way& way) {
    const pid_t pid = start_process({ginger}, window_variables(way));
    if (wait_for_window(x, "ginger - text", pid) == 0 || !wait_until_idle(pid)) {
        end_process(pid);
        give_up(std::string(way.name) + ": ginger's menu never stood idle in its window");
    }
    way.resident.push_back(resident_megabytes(pid));
    way.mesa = way.mesa || mesa_mapped(pid);
    way.idle.push_back(core_share(pid, 5.0) * 100);
    end_process(pid);
}

// v typed at the menu, then, with the orbit plotting, x: the time from x to ginger's end.
// At the window's default pace too: a key ends a paced run as quickly.
void measure_key_to_exit(::Display* x, Way& way, Pace pace) {
    Variables variables = window_variables(way);
    if (pace == Pace::window_default) variables["RETROPC_SPEED"] = "";
    const pid_t pid = start_process({ginger}, variables);
    // Found again once idle: the accelerated renderer makes SDL create its window anew.
    Window menu = wait_for_window(x, "ginger - text", pid);
    if (menu != 0 && wait_until_idle(pid)) menu = wait_for_window(x, "ginger - text", pid);
    if (menu != 0) type_key(x, menu, XK_v);
    const Window plotting = menu == 0 ? 0 : wait_for_window(x, "ginger - 640x480", pid);
    if (plotting == 0) {
        end_process(pid);
        give_up(std::string(way.name) + ": ginger never plotted in its window");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well into the orbit
    const auto typed = Clock::now();
    type_key(x, plotting, XK_x);
    const int status = wait_process(pid);
    const double seconds = seconds_since(typed);
    if (status != 0) give_up(std::string(way.name) + ": ginger ended with status " + std::to_string(status));
    (pace == Pace::max ? way.key_to_exit : way.key_to_exit_paced).push_back(seconds * 1e3);
}

enum class Shown { headless, small_window, full_screen };

// The seconds a run of `checks` key checks takes ginger plotting, start to end.
double plotting_run(::Display* x, const Way* way, Shown shown, long checks) {
    Variables variables = way != nullptr ? window_variables(*way) : Variables{{"RETROPC_DISPLAY", "headless"}};
    variables["RETROPC_KEYS"] = "v<wait:" + std::to_string(checks) + ">x";
    const auto start = Clock::now();
    const pid_t pid = start_process({ginger}, variables);
    if (shown != Shown::headless) {
        // Sized as soon as the mode shows, as early in both runs of a pair.
        const Window window = wait_for_window(x, "ginger - 640x480", pid);
        if (window == 0) give_up("ginger's orbit never showed in its window");
        // Full screen is the window over the whole screen: Alt+Enter asks a window manager
        // for that, and a bare Xvfb has none.
        const auto [width, height] = shown == Shown::small_window ? std::pair{720, 540} : std::pair{screen_width, screen_height};
        XMoveResizeWindow(x, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XFlush(x);
        if (!wait_for_size(x, window, width, height)) give_up("the window was not resized");
    }
    const int status = wait_process(pid);
    if (status != 0) give_up("ginger plotting ended with status " + std::to_string(status));
    return seconds_since(start);
}

double plotting_seconds(::Display* x, const Way* way, Shown shown) {
    return plotting_run(x, way, shown, long_run_checks) - plotting_run(x, way, shown, short_run_checks);
}

void print_figures(const Way& way) {
    std::vector<double> keys = way.key_to_exit;
    std::sort(keys.begin(), keys.end());
    std::printf("%-12s %7.1f MB %8.2f%% %9.1f ms (%.1f to %.1f, %zu keys) %7.3f %9.3f   %s\n", way.name,
                median(way.resident), median(way.idle), median(keys), keys.front(), keys.back(), keys.size(),
                median(way.throughput_small), median(way.throughput_full),
                way.mesa ? "Mesa loaded" : "Mesa never loaded");
    std::vector<double> paced = way.key_to_exit_paced;
    std::sort(paced.begin(), paced.end());
    if (!paced.empty()) {
        std::printf("%-12s key to exit at the default pace (386): %.1f ms (%.1f to %.1f, %zu keys)\n", way.name,
                    median(paced), paced.front(), paced.back(), paced.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    constexpr int keys = 21;
    if (::access(ginger.c_str(), X_OK) != 0) give_up(ginger + " is not built");
    const XServer server = start_x_server();
    ::setenv("DISPLAY", server.display.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    for (const char* name : {"RETROPC_SCALE", "RETROPC_ASPECT", "RETROPC_SPEED", "RETROPC_ADAPTER", "RETROPC_SNAPSHOT"}) {
        ::unsetenv(name);
    }
    ::Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) give_up("cannot open the X server's display " + server.display);
    // A window that went between listing and asking is no error here: it is not the one.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    int event = 0, error = 0, major = 0, minor = 0;
    if (XTestQueryExtension(x, &event, &error, &major, &minor) == 0) give_up("the X server has no XTEST");

    std::printf("load average before: %s (%ld cores)\n", load_average().c_str(), ::sysconf(_SC_NPROCESSORS_ONLN));
    Way ways[] = {Way("surface"), Way("accelerated")};
    for (int run = 0; run < runs; ++run) {
        for (Way& way : ways) measure_menu(x, way);
    }
    for (int key = 0; key < keys; ++key) {
        for (Way& way : ways) {
            measure_key_to_exit(x, way, Pace::max);
            measure_key_to_exit(x, way, Pace::window_default);
        }
    }
    // Each window figure against a headless run just before it, so that both meet the
    // same load.
    const auto against_headless = [x](const Way& way, Shown shown) {
        const double headless = plotting_seconds(x, nullptr, Shown::headless);
        return headless / plotting_seconds(x, &way, shown);
    };
    for (int run = 0; run < runs; ++run) {
        for (Way& way : ways) {
            way.throughput_small.push_back(against_headless(way, Shown::small_window));
            way.throughput_full.push_back(against_headless(way, Shown::full_screen));
        }
    }
    std::printf("load average after:  %s\n", load_average().c_str());
    std::printf("ginger in a window under Xvfb %dx%d, medians of %d runs (keys: %d):\n", screen_width, screen_height, runs,
                keys);
    std::printf("%-12s %10s %9s %12s %24s %7s %9s\n", "drawing", "resident", "idle", "key to exit", "", "720x540",
                "1920x1440");
    for (const Way& way : ways) print_figures(way);
    std::printf("targets without a GPU (surface): resident at most 30 MB, idle at most 1%%, key to exit median at most "
                "15 ms, throughput against headless at least 0.95 at 720x540 and 0.9 full screen\n");
    XCloseDisplay(x);
    end_process(server.pid);
    return 0;
}
