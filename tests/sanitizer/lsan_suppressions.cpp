// SPDX-License-Identifier: MIT
// Linked into every executable of the sanitizer build: leaks LeakSanitizer must not count
// because they belong to libraries, not to us. SDL keeps its per-thread error text, and
// D-Bus its connection data, until the process ends. Compiled in, so that a program
// started under tmux or with a cleaned environment is covered too.
extern "C" const char* __lsan_default_suppressions();  // NOLINT: the sanitizer's own hook

extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\nleak:libdbus-1\n"; }
