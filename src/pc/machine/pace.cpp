// SPDX-License-Identifier: MIT
#include "pc/machine/pace.hpp"

#include <algorithm>
#include <chrono>

namespace pc {
namespace {

// Behind by more than this, the pace starts counting afresh.
constexpr auto far_behind = std::chrono::milliseconds(250);

}  // namespace

// Gives 200 at 20000 writes a second. At 50 the division gives 0, and the clamp lifts it to 1; a
// very fast rate is held to `unpaced`.
std::int64_t Pace::writes_between_looks(std::int64_t unpaced) const {
    if (!rate_) return unpaced;
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(*rate_ / 100), 1, unpaced);
}

void Pace::set_rate(std::uint64_t writes_per_second, Clock::time_point now, std::uint64_t writes) {
    // Zero is stored as no rate, so that paced() turns false and 0 never becomes a divisor in
    // due().
    rate_ = writes_per_second != 0 ? std::optional<std::uint64_t>(writes_per_second) : std::nullopt;
    start_ = now;
    start_writes_ = writes;
}

Clock::time_point Pace::due(std::uint64_t writes) const {
    // Needs a rate. With 1000 writes at the start and a rate of 5000, 3500 writes are due half a
    // second after start_.
    const auto since_start = writes - start_writes_;
    return start_ + std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(static_cast<double>(since_start) / double(*rate_)));
}

void Pace::catch_up(Clock::time_point now, std::uint64_t writes) {
    // A pace that is ahead gives a negative difference and is left alone too.
    if (now - due(writes) <= far_behind) return;
    start_ = now;
    start_writes_ = writes;
}

}  // namespace pc
