// SPDX-License-Identifier: MIT
#include "pc/host/clock.hpp"

namespace pc {
namespace {

// Puts the system's steady clock behind the Clock interface as one shared object; its wait_until
// returns at once, leaving the real wait to the caller.
class SteadyClock final : public Clock {
public:
    [[nodiscard]] time_point now() const override { return std::chrono::steady_clock::now(); }
    [[nodiscard]] time_point wait_until(time_point deadline) override { return deadline; }
};

}  // namespace

Clock& steady_clock() {
    static SteadyClock clock;
    return clock;
}

}  // namespace pc
