// SPDX-License-Identifier: MIT
// Hands the terminal back as it was on every way the program ends: raw mode for key
// input and bytes a backend needs written on the way out. The signal handlers that call it
// are in signals.hpp.
#pragma once

#include <string_view>

namespace pc {

// Puts the terminal on `fd` into raw mode (no echo, no line editing, no signals from keys),
// remembering its settings; installs the terminal's signal handlers (signals.hpp).
void enter_raw_mode(int fd);
// Back to raw mode after the process was stopped and continued.
void reenter_raw_mode() noexcept;
// Bytes written to standard output when the terminal is handed back (leave the alternate
// screen, show the cursor). Replaces what was set before; at most 256 bytes.
void set_restore_sequence(std::string_view bytes) noexcept;
// Restores the saved settings and writes the restore sequence; async-signal-safe, idempotent.
void restore_terminal() noexcept;

}  // namespace pc
