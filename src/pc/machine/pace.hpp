// SPDX-License-Identifier: MIT
// The pace: at most so many pixel writes a second, when the settings or the viewer's pace
// keys ask for one. It says when the writes made are due on the clock; the machine sleeps
// until then.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/host/clock.hpp"

namespace pc {

class Pace {
public:
    Pace(std::optional<std::uint64_t> pixels_per_second, Clock::time_point start)
        : rate_(pixels_per_second), start_(start) {}

    [[nodiscard]] bool paced() const { return rate_.has_value(); }
    // Pixel writes a second; 0: none.
    [[nodiscard]] std::uint64_t rate() const { return rate_.value_or(0); }
    // A new rate (0: none) from `now`, the `writes` made so far not held against it.
    void set_rate(std::uint64_t writes_per_second, Clock::time_point now, std::uint64_t writes);
    // Pixel writes between the machine's looks at its clock: a hundredth of a second's
    // worth when paced, so the sleeps stay short; `unpaced` when not.
    [[nodiscard]] std::int64_t writes_between_looks(std::int64_t unpaced) const;
    // When the clock reaches the moment `writes` writes in all are allowed.
    [[nodiscard]] Clock::time_point due(std::uint64_t writes) const;
    // Far behind (the program waited for a key): counts afresh from `now`, so that what
    // was not drawn then is not drawn in a rush now.
    void catch_up(Clock::time_point now, std::uint64_t writes);
    // The machine stood still (Pause) for `time`: the pace goes on from where it stood.
    void hold(Clock::duration time) { start_ += time; }

private:
    std::optional<std::uint64_t> rate_;
    Clock::time_point start_;
    std::uint64_t start_writes_ = 0;
};

}  // namespace pc
