// SPDX-License-Identifier: MIT
#include "pc/host/signals.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "pc/host/output_file.hpp"
#include "pc/host/terminal_mode.hpp"

namespace pc {
namespace {

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Plain data only: the handlers read and write these, on whichever thread they run.
volatile std::sig_atomic_t pending_signal = 0;
int wake_read = -1;
int wake_write = -1;
#ifndef __EMSCRIPTEN__
timer_t watchdog{};
bool watchdog_made = false;
#endif

void arm_watchdog(bool on) noexcept {
#ifndef __EMSCRIPTEN__
    if (!watchdog_made) return;
    itimerspec when{};
    if (on) when.it_value.tv_sec = static_cast<time_t>(ending_signal_watchdog.count());
    ::timer_settime(watchdog, 0, &when, nullptr);
#else
    (void)on;
#endif
}

void note(int signal_number) {
    pending_signal = signal_number;
    const int saved_errno = errno;
    const char byte = 1;
    (void)!::write(wake_write, &byte, 1);
    arm_watchdog(true);
    errno = saved_errno;
}

void on_ending_signal(int signal_number) {
    if (pending_signal != 0) end_by_signal(signal_number);  // the second: at once
    note(signal_number);
}

// A reader that quit: every later write says so again, so it is never "a second signal";
// the end goes on, and a signal already noted keeps its place.
void on_broken_pipe(int signal_number) {
    if (pending_signal == 0) note(signal_number);
}

#ifndef __EMSCRIPTEN__
// The program reached no check in time (a long computation, a blocked write).
void on_watchdog(int) { end_by_signal(pending_signal != 0 ? pending_signal : SIGTERM); }
#endif

// Ctrl+Z with the terminal in raw mode: the terminal handed back, then the stop itself.
void on_stop(int) {
    restore_terminal();
    std::signal(SIGTSTP, SIG_DFL);
    std::raise(SIGTSTP);
}

// Continued after a stop: raw mode back, the next Ctrl+Z caught again, and the terminal
// display told to draw its picture anew.
volatile std::sig_atomic_t terminal_resized_flag = 0;
volatile std::sig_atomic_t terminal_continued_flag = 0;

void on_continue(int) {
    reenter_raw_mode();
    handle_unless_ignored(SIGTSTP, on_stop, 0);
    terminal_continued_flag = 1;
}

void on_resize(int) { terminal_resized_flag = 1; }

void on_crash(int signal_number) {
    remove_unfinished_files();
    restore_terminal();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

// Never 0, 1 or 2: a process started with its standard streams closed must still find
// them closed, not our pipe in their place.
int above_standard_streams(int fd) {
    if (fd > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

void make_watchdog() {
#ifndef __EMSCRIPTEN__
    const int watchdog_signal = SIGRTMIN + 1;
    handle_unless_ignored(watchdog_signal, on_watchdog, 0);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = watchdog_signal;
    watchdog_made = ::timer_create(CLOCK_MONOTONIC, &event, &watchdog) == 0;
#endif
}

}  // namespace

void handle_unless_ignored(int signal_number, void (*handler)(int), int flags) {
    struct sigaction before {};
    if (::sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(signal_number, &action, nullptr);
}

void install_ending_signal_handlers() {
    if (wake_read >= 0) return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the signals then keep their default
    const int read_end = above_standard_streams(ends[0]);
    const int write_end = above_standard_streams(ends[1]);
    if (read_end < 0 || write_end < 0) {
        if (read_end >= 0) ::close(read_end);
        if (write_end >= 0) ::close(write_end);
        return;
    }
    wake_read = read_end;
    wake_write = write_end;
    make_watchdog();
    // Reads and writes go on where they were; the waits end all the same (poll is never
    // restarted), and the byte in the pipe wakes one that had not begun.
    for (const int signal_number : ending_signals) handle_unless_ignored(signal_number, on_ending_signal, SA_RESTART);
    handle_unless_ignored(SIGPIPE, on_broken_pipe, SA_RESTART);
    for (const int signal_number : crash_signals) {
        handle_unless_ignored(signal_number, on_crash, SA_RESETHAND | SA_NODEFER);
    }
}

void install_terminal_signal_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    install_ending_signal_handlers();
    handle_unless_ignored(SIGTSTP, on_stop, 0);
    handle_unless_ignored(SIGCONT, on_continue, SA_RESTART);
    handle_unless_ignored(SIGWINCH, on_resize, SA_RESTART);
}

bool take_terminal_resized() noexcept {
    if (terminal_resized_flag == 0) return false;
    terminal_resized_flag = 0;
    return true;
}

bool take_terminal_continued() noexcept {
    if (terminal_continued_flag == 0) return false;
    terminal_continued_flag = 0;
    return true;
}

bool terminal_change_pending() noexcept { return terminal_resized_flag != 0 || terminal_continued_flag != 0; }

int ending_signal() noexcept { return pending_signal; }

int ending_signal_fd() noexcept { return wake_read; }

void ending_signal_taken() noexcept { arm_watchdog(false); }

void end_by_signal(int signal_number) noexcept {
    remove_unfinished_files();
    restore_terminal();
    // An end asked for is no crash: no core file in the user's folder.
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal_number);
    ::_exit(128 + signal_number);  // not reached: the default action of these ends the process
}

}  // namespace pc
