// SPDX-License-Identifier: MIT
// The pace's arithmetic: when writes are due, a fresh count after a long stand, the hold
// of a pause, and how often the machine looks at its clock.
#include "pc/machine/pace.hpp"

#include <gtest/gtest.h>

namespace pc {
namespace {

using std::chrono::milliseconds;
const Clock::time_point start = Clock::time_point{} + std::chrono::hours(1);

TEST(Pace, WritesAreDueAtTheirShareOfASecond) {
    const Pace pace(1000, start);
    EXPECT_EQ(pace.due(0), start);
    EXPECT_EQ(pace.due(1), start + milliseconds(1));
    EXPECT_EQ(pace.due(2500), start + milliseconds(2500));
}

TEST(Pace, FarBehindItCountsAfreshAndAPauseIsHeld) {
    Pace pace(1000, start);
    pace.catch_up(start + milliseconds(1250), 1000);  // 250 ms behind: not far
    EXPECT_EQ(pace.due(1000), start + milliseconds(1000));
    pace.catch_up(start + milliseconds(1251), 1000);  // further: from now on
    EXPECT_EQ(pace.due(1000), start + milliseconds(1251));
    EXPECT_EQ(pace.due(1100), start + milliseconds(1351));
    pace.hold(milliseconds(500));
    EXPECT_EQ(pace.due(1100), start + milliseconds(1851));
}

TEST(Pace, TheClockIsLookedAtEveryHundredthOfASecondsWrites) {
    struct Case {
        std::optional<std::uint64_t> rate;
        std::int64_t writes;
    };
    const Case cases[] = {{std::nullopt, 4096}, {1000, 10}, {50, 1}, {100'000'000, 4096}};
    for (const Case& c : cases) EXPECT_EQ(Pace(c.rate, start).writes_between_looks(4096), c.writes);
}

}  // namespace
}  // namespace pc
