// The time the machine runs on: its refresh, pace, idle sleep, recordings and notices.
#pragma once

#include <chrono>

namespace pc {

using Clock = std::chrono::steady_clock;

}  // namespace pc
