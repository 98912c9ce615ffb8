// SPDX-License-Identifier: MIT
// The signals that end the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,
// SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, and SIGPIPE when a reader quits) end it through
// its normal end, so that the snapshot and the recording are complete: the handler only
// notes the signal and wakes the waits; the machine takes it at its next key check or
// wait. A second signal, or no check within the watchdog's time, ends the process at once,
// the terminal handed back and no temporary file left. A signal ignored when the program
// started stays ignored. A crash hands the terminal back and leaves no temporary file.
// At a terminal: Ctrl+Z stops the job with the terminal handed back, and a continue or a
// resize is noted for the terminal display. Every signal handler of the program is here.
#pragma once

#include <chrono>

namespace pc {

inline constexpr auto ending_signal_watchdog = std::chrono::seconds(2);

// Installs the handlers (once) and the descriptor the waits include.
void install_ending_signal_handlers();
// The ending signals' handlers, and those of a program at a terminal: Ctrl+Z's stop and
// the continue (raw mode put back), and a resize. Once; idempotent.
void install_terminal_signal_handlers();
// A resize (SIGWINCH) or a continue (SIGCONT) came since the last call: each taken once.
[[nodiscard]] bool take_terminal_resized() noexcept;
[[nodiscard]] bool take_terminal_continued() noexcept;
// Either came and is not taken yet.
[[nodiscard]] bool terminal_change_pending() noexcept;
// Installs `handler` for `signal_number` unless the program was started with it ignored.
void handle_unless_ignored(int signal_number, void (*handler)(int), int flags);
// The signal that asked the program to end, or 0. A load: cheap enough for every refresh.
[[nodiscard]] int ending_signal() noexcept;
// Readable from the moment a signal asked the program to end; -1 before the handlers are in.
[[nodiscard]] int ending_signal_fd() noexcept;
// The program is on its way out for that signal: the watchdog stands down.
void ending_signal_taken() noexcept;
// Temporary files removed, the terminal handed back, then the signal's own default action:
// the process ends as one ended by that signal does, so a parent sees the signal and a
// shell 128 + its number.
[[noreturn]] void end_by_signal(int signal_number) noexcept;

}  // namespace pc
