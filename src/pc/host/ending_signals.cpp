#include "pc/host/ending_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "pc/host/terminal_mode.hpp"

namespace pc {
namespace {

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

// Plain data only: the handlers read and write these, on whichever thread they run.
volatile std::sig_atomic_t pending_signal = 0;
int wake_read = -1;
int wake_write = -1;

void on_ending_signal(int signal_number) {
    if (pending_signal != 0) end_by_signal(signal_number);  // the second: at once
    pending_signal = signal_number;
    const int saved_errno = errno;
    const char byte = 1;
    (void)!::write(wake_write, &byte, 1);
    ::alarm(static_cast<unsigned>(ending_signal_watchdog.count()));
    errno = saved_errno;
}

// The program reached no check in time (a long computation, a blocked write).
void on_watchdog(int) { end_by_signal(pending_signal != 0 ? pending_signal : SIGTERM); }

void handle(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Reads and writes go on where they were; the waits end all the same (poll is never
    // restarted), and the byte in the pipe wakes one that had not begun.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal_number, &action, nullptr);
}

// Never 0, 1 or 2: a process started with its standard streams closed must still find
// them closed, not our pipe in their place.
int above_standard_streams(int fd) {
    if (fd > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

}  // namespace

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
    for (const int signal_number : ending_signals) handle(signal_number, on_ending_signal);
    handle(SIGALRM, on_watchdog);
}

int ending_signal() noexcept { return pending_signal; }

int ending_signal_fd() noexcept { return wake_read; }

void ending_signal_taken() noexcept { ::alarm(0); }

void end_by_signal(int signal_number) noexcept {
    restore_terminal();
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
