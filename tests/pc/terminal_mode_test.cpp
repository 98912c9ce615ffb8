// Raw mode and its undoing: a signal that ends the program hands the terminal back.
#include "pc/terminal_mode.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace pc {
namespace {

// In a child on a fresh pseudo-terminal: raw mode, then `signal_number`. The terminal's
// settings before and after, and how the child ended.
struct SignalledRun {
    termios before{};
    termios after{};
    int status = 0;
};

SignalledRun raw_then(int signal_number) {
    int master = -1;
    int slave = -1;
    SignalledRun run;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    ::tcgetattr(slave, &run.before);
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(signal_number, SIG_DFL);
        enter_raw_mode(slave);
        std::raise(signal_number);
        ::_exit(0);  // not reached: the signal ends the child
    }
    ::waitpid(child, &run.status, 0);
    ::tcgetattr(slave, &run.after);
    ::close(master);
    ::close(slave);
    return run;
}

bool same(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(TerminalMode, EndingSignalsHandTheTerminalBack) {
    // SIGPIPE: output piped into a reader that quit, keys still read from the terminal.
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
        const auto run = raw_then(signal_number);
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal_number) << signal_number;
        EXPECT_TRUE(same(run.before, run.after)) << "signal " << signal_number;
    }
}

}  // namespace
}  // namespace pc
