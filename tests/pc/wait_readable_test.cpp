// SPDX-License-Identifier: MIT
// The one descriptor wait: however many descriptors it is given, the one that is readable
// ends it.
#include "pc/host/wait_readable.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

namespace pc {
namespace {

TEST(WaitReadable, AnyOfManyDescriptorsEndsTheWait) {
    std::vector<int> reads;
    std::vector<int> writes;
    for (int i = 0; i < 12; ++i) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        reads.push_back(ends[0]);
        writes.push_back(ends[1]);
    }
    ASSERT_EQ(::write(writes.back(), "x", 1), 1);  // only the last, past any small fixed list
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    EXPECT_TRUE(wait_readable(reads, deadline));
    EXPECT_LT(std::chrono::steady_clock::now(), deadline);
    for (const int fd : reads) ::close(fd);
    for (const int fd : writes) ::close(fd);
}

}  // namespace
}  // namespace pc
