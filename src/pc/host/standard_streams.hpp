// SPDX-License-Identifier: MIT
// Standard input, output and error that the program was started without: each is opened on
// /dev/null before anything else, so that no file or pipe of the program's takes its
// number, and a lost standard output is still reported at the end.
#pragma once

namespace pc {

// Idempotent; async-signal-safe calls only, so it may run before anything is set up.
void open_closed_standard_streams() noexcept;
// Standard output was closed when the program started: what it wrote went nowhere.
[[nodiscard]] bool standard_output_closed_at_start() noexcept;

}  // namespace pc
