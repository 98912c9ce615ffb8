// SPDX-License-Identifier: MIT
// Raw mode and its undoing: a signal that ends the program hands the terminal back.
// SIGINT, SIGTERM and SIGHUP wait for the program's normal end; with no program to take
// them, a second one or the watchdog ends the process.
#include "pc/host/terminal_mode.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <vector>

namespace pc {
namespace {

// In a child on a fresh pseudo-terminal: raw mode, then each of `signals`, then nothing
// but waiting. The terminal's settings before and after, and how the child ended.
struct SignalledRun {
    termios before{};
    termios after{};
    int status = 0;
};

SignalledRun raw_then(const std::vector<int>& signals) {
    int master = -1;
    int slave = -1;
    SignalledRun run;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    ::tcgetattr(slave, &run.before);
    const pid_t child = ::fork();
    if (child == 0) {
        for (const int signal_number : signals) std::signal(signal_number, SIG_DFL);
        enter_raw_mode(slave);
        for (const int signal_number : signals) std::raise(signal_number);
        for (;;) ::pause();  // a program that never reaches a check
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

bool ended_by(const SignalledRun& run, int signal_number) {
    return WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal_number;
}

TEST(TerminalMode, EndingSignalsHandTheTerminalBack) {
    // SIGPIPE at once: output piped into a reader that quit, keys still read from the terminal.
    const auto piped = raw_then({SIGPIPE});
    EXPECT_TRUE(ended_by(piped, SIGPIPE));
    EXPECT_TRUE(same(piped.before, piped.after));
    // The others at the second signal, which ends the process as that signal does.
    for (const auto& [first, second] : {std::pair{SIGTERM, SIGTERM}, {SIGINT, SIGINT}, {SIGHUP, SIGHUP}, {SIGTERM, SIGINT}}) {
        const auto run = raw_then({first, second});
        EXPECT_TRUE(ended_by(run, second)) << first << " then " << second;
        EXPECT_TRUE(same(run.before, run.after)) << first << " then " << second;
    }
}

TEST(TerminalMode, ALoneEndingSignalThatNoProgramTakesEndsByTheWatchdog) {
    const auto run = raw_then({SIGHUP});
    EXPECT_TRUE(ended_by(run, SIGHUP));
    EXPECT_TRUE(same(run.before, run.after));
}

}  // namespace
}  // namespace pc
