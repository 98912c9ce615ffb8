// SPDX-License-Identifier: MIT
// The time the machine runs on: its refresh, pace, idle sleep, cursor blink, recordings
// and notices. A program's is the system's steady clock; a test's is one it steps, so that
// a blink, a pace or an idle sleep is seen without waiting on the wall.
#pragma once

#include <chrono>

namespace pc {

class Clock {
public:
    using duration = std::chrono::steady_clock::duration;
    using time_point = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    [[nodiscard]] virtual time_point now() const = 0;
    // A wait on this clock until `deadline` begins: the steady clock's time to hand the
    // real wait (a display's, a descriptor's). The steady clock answers the deadline
    // itself; a stepped clock moves to the deadline and answers the present, so the wait
    // only takes what is ready.
    [[nodiscard]] virtual time_point wait_until(time_point deadline) = 0;
};

// The system's steady clock, as a Clock.
[[nodiscard]] Clock& steady_clock();

}  // namespace pc
