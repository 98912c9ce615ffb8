// SPDX-License-Identifier: MIT
// Idle detection: quiet for the whole time, and only then; any activity, or something that
// keeps the checks awake, starts the time again.
#include "pc/machine/idle.hpp"

#include <gtest/gtest.h>

namespace pc {
namespace {

using std::chrono::milliseconds;

TEST(IdleWatch, IdleOnlyAfterTheActivityStoodStillForTheWholeTime) {
    const Clock::time_point start = Clock::time_point{} + std::chrono::hours(1);
    struct Look {
        int at_ms;
        std::uint64_t activity;
        bool kept_awake;
        bool idle;
    };
    const Look looks[] = {
        {0, 5, false, false},    // the first look starts the time
        {47, 5, false, false},   // not yet
        {48, 5, false, true},    // the whole time
        {60, 6, false, false},   // something happened: again from here
        {107, 6, false, false},  //
        {108, 6, true, false},   // keys queued: awake, and again from here
        {155, 6, false, false},  //
        {156, 6, false, true},   //
    };
    IdleWatch watch(milliseconds(48));
    for (const Look& look : looks) {
        EXPECT_EQ(watch.idle(start + milliseconds(look.at_ms), look.activity, look.kept_awake), look.idle)
            << "at " << look.at_ms << " ms";
    }
}

}  // namespace
}  // namespace pc
