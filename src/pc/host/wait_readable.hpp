// SPDX-License-Identifier: MIT
// The one wait on file descriptors every backend sleeps in: until one of them is
// readable or the deadline passes, rounded up to whole milliseconds so that a wait never
// ends just before its deadline and turns into a spin.
#pragma once

#include <chrono>
#include <initializer_list>
#include <span>

namespace pc {

// Descriptors of -1 are left out; with none left it simply sleeps until the deadline.
// A signal ends the wait early, as any event does. True when a descriptor is readable.
bool wait_readable(std::span<const int> fds, std::chrono::steady_clock::time_point deadline);
inline bool wait_readable(std::initializer_list<int> fds, std::chrono::steady_clock::time_point deadline) {
    return wait_readable(std::span<const int>(fds.begin(), fds.size()), deadline);
}

}  // namespace pc
