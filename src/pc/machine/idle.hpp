// SPDX-License-Identifier: MIT
// Idle detection: key checks that found nothing, while nothing was drawn, written or typed
// for a while, are a program waiting at a menu, and so may sleep until the next refresh.
#pragma once

#include <cstdint>

#include "pc/host/clock.hpp"

namespace pc {

class IdleWatch {
public:
    explicit IdleWatch(Clock::duration quiet_for) : quiet_for_(quiet_for) {}

    // `activity`: a count that moves whenever anything happens; `kept_awake`: something
    // the check cannot see as activity must not sleep (keys queued, a script counting
    // checks). True once the activity stood still for the whole quiet time.
    [[nodiscard]] bool idle(Clock::time_point now, std::uint64_t activity, bool kept_awake) {
        if (activity != activity_ || kept_awake) {
            activity_ = activity;
            busy_at_ = now;
            return false;
        }
        return now - busy_at_ >= quiet_for_;
    }

private:
    Clock::duration quiet_for_;
    std::uint64_t activity_ = 0;
    Clock::time_point busy_at_{};
};

}  // namespace pc
