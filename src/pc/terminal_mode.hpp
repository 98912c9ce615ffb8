// Hands the terminal back as it was on every way the program ends: raw mode for key
// input, bytes a backend needs written on the way out, and the signal handlers.
#pragma once

#include <string_view>

namespace pc {

// Puts the terminal on `fd` into raw mode (no echo, no line editing, no signals from keys),
// remembering its settings; installs the restoring signal handlers.
void enter_raw_mode(int fd);
// Back to raw mode after the process was stopped and continued.
void reenter_raw_mode() noexcept;
// Bytes written to standard output when the terminal is handed back (leave the alternate
// screen, show the cursor). Replaces what was set before; at most 256 bytes.
void set_restore_sequence(std::string_view bytes) noexcept;
// Restores the saved settings and writes the restore sequence; async-signal-safe, idempotent.
void restore_terminal() noexcept;
// Installs the handlers that hand the terminal back: the ending and crash signals
// (ending_signals.hpp), and Ctrl+Z's stop and continue.
void install_restoring_signal_handlers();

}  // namespace pc
