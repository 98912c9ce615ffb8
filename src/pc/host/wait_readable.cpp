// SPDX-License-Identifier: MIT
#include "pc/host/wait_readable.hpp"

#include <poll.h>

#include <vector>

namespace pc {

// Polls the given descriptors until the deadline; a deadline already passed, a timeout, a signal
// or a failed poll all give false.
bool wait_readable(std::span<const int> fds, std::chrono::steady_clock::time_point deadline) {
    // With 1.2 ms left poll gets 2, with 0.3 ms it gets 1.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    std::vector<pollfd> watched;
    watched.reserve(fds.size());
    for (const int fd : fds) {
        if (fd >= 0) watched.push_back({fd, POLLIN, 0});
    }
    return ::poll(watched.data(), watched.size(), static_cast<int>(left.count())) > 0;
}

}  // namespace pc
