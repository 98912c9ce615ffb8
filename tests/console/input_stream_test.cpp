// SPDX-License-Identifier: MIT
// cin over a line source: lines are read only as the number needs them, the rest of a
// line stays in the stream, and failure keeps the value and is lasting.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "console/console.hpp"

namespace console {
namespace {

struct Lines {
    std::deque<std::string> left;
    int reads = 0;

    InputStream stream() {
        return InputStream([this]() -> std::optional<std::string> {
            ++reads;
            if (left.empty()) return std::nullopt;
            std::string line = left.front();
            left.pop_front();
            return line;
        });
    }
};

TEST(InputStream, SkipsBlankLinesAndKeepsTheRestOfTheLine) {
    Lines lines{{"\n", "  \t\n", "7abc\n", "9\n"}};
    InputStream in = lines.stream();
    std::int16_t t = 0;
    in >> t;
    EXPECT_TRUE(in);
    EXPECT_EQ(t, 7);
    EXPECT_EQ(in.unread(), "abc\n");
    EXPECT_EQ(lines.reads, 3);  // the line after the number is never read
    in >> t;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(t, 7);
}

TEST(InputStream, FailureKeepsTheValueAndStops) {
    Lines lines{{"abc\n", "5\n"}};
    InputStream in = lines.stream();
    std::int16_t t = 0;
    in >> t;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(t, 0);
    in >> t;  // a failed stream reads nothing
    EXPECT_EQ(t, 0);
    EXPECT_EQ(lines.reads, 1);
}

TEST(InputStream, EndOfInputFails) {
    for (auto content : {std::deque<std::string>{}, std::deque<std::string>{"\n", "   "}}) {
        Lines lines{content};
        InputStream in = lines.stream();
        std::int16_t t = 0;
        in >> t;
        EXPECT_TRUE(in.fail());
        EXPECT_TRUE(in.eof());
        EXPECT_EQ(t, 0);
    }
}

TEST(InputStream, ALastLineWithoutEnterStillCounts) {
    Lines lines{{"  -12"}};
    InputStream in = lines.stream();
    std::int16_t t = 0;
    in >> t;
    EXPECT_TRUE(in);
    EXPECT_EQ(t, -12);
}

TEST(InputStream, TwoNumbersOnOneLine) {
    Lines lines{{"3 0x10\n"}};
    InputStream in = lines.stream();
    std::int16_t first = 0;
    std::int16_t second = 0;
    in >> first >> second;
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 16);
    EXPECT_EQ(lines.reads, 1);
}

}  // namespace
}  // namespace console
