#include "pc/host/wait_readable.hpp"

#include <poll.h>

#include <array>

namespace pc {

bool wait_readable(std::span<const int> fds, std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    std::array<pollfd, 8> watched{};
    nfds_t count = 0;
    for (const int fd : fds) {
        if (fd >= 0 && count < watched.size()) watched[count++] = {fd, POLLIN, 0};
    }
    return ::poll(watched.data(), count, static_cast<int>(left.count())) > 0;
}

}  // namespace pc
