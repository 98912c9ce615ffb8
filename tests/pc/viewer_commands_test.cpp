// SPDX-License-Identifier: MIT
// The viewer's commands on their one road: every source's counted together, each press
// obeyed as many times as it came, and a Pause stood until a key ended it.
#include <gtest/gtest.h>

#include <deque>

#include "pc/backends/headless.hpp"
#include "pc/input/key_sources.hpp"
#include "pc/machine/machine.hpp"
#include "test_machine.hpp"

namespace pc {
namespace {

// A source that hands over, poll by poll, the commands it was given, then nothing; it
// never ends, as a display's keyboard does not.
class CommandSource final : public InputSource {
public:
    explicit CommandSource(std::deque<ViewerCommands> polls, int* polled = nullptr)
        : polls_(std::move(polls)), polled_(polled) {}
    ViewerCommands poll(KeyQueue&) override {
        if (polled_ != nullptr) ++*polled_;
        if (polls_.empty()) return {};
        const ViewerCommands next = polls_.front();
        polls_.pop_front();
        return next;
    }
    [[nodiscard]] int wait_fd() const override { return -1; }
    [[nodiscard]] bool ended() const override { return false; }

private:
    std::deque<ViewerCommands> polls_;
    int* polled_;
};

TEST(ViewerCommands, EverySourcesCommandsAreCountedTogether) {
    std::vector<std::unique_ptr<InputSource>> people;
    people.push_back(std::make_unique<CommandSource>(std::deque{ViewerCommands{.recording_toggles = 2}}));
    people.push_back(std::make_unique<CommandSource>(
        std::deque{ViewerCommands{.print_screens = 1, .recording_toggles = 1, .quits = 1}}));
    KeySources sources(std::make_unique<CommandSource>(std::deque{ViewerCommands{.interrupts = 1}}), std::move(people));
    KeyQueue keys;
    EXPECT_EQ(sources.poll(keys), (ViewerCommands{.print_screens = 1, .recording_toggles = 3, .interrupts = 1, .quits = 1}));
    EXPECT_EQ(sources.poll(keys), ViewerCommands{}) << "each taken once";
}

// Print Screen in text mode writes nothing and says so, once for each press: the count,
// not whether it was pressed an odd number of times.
TEST(ViewerCommands, EachPressIsObeyed) {
    std::vector<std::unique_ptr<InputSource>> people;
    people.push_back(std::make_unique<CommandSource>(std::deque{ViewerCommands{.print_screens = 2}}));
    Machine m("test", {}, ProcessStreams{}, make_headless_display(), make_no_source(), std::move(people),
              test_support::shared_stepped_clock());
    testing::internal::CaptureStderr();
    m.discard_keys();  // a poll of the sources
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "test: Print Screen: nothing written in text mode\ntest: Print Screen: nothing written in text mode\n");
}

// The PC stands still from the poll that took the Pause to the one that took the key
// ending it, the clock going on meanwhile; a Pause ended in the same poll stands not at all.
TEST(ViewerCommands, APauseStandsUntilAKeyEndsIt) {
    struct Case {
        const char* what;
        std::deque<ViewerCommands> polls;
        int polls_made;
    };
    const Case cases[] = {
        {"ended three polls later", {{.pauses = 1}, {}, {}, {.resumes = 1}}, 4},
        {"ended in the same poll", {{.pauses = 1, .resumes = 1}}, 1},
    };
    for (const Case& c : cases) {
        test_support::SteppedClock clock;
        int polled = 0;
        std::vector<std::unique_ptr<InputSource>> people;
        people.push_back(std::make_unique<CommandSource>(c.polls, &polled));
        Machine m("test", {}, ProcessStreams{}, make_headless_display(), make_no_source(), std::move(people), clock);
        polled = 0;
        const auto before = clock.now();
        m.discard_keys();
        EXPECT_EQ(polled, c.polls_made) << c.what;
        EXPECT_EQ(clock.now() - before, (c.polls_made - 1) * refresh_interval) << c.what << ": a refresh a poll";
    }
}

}  // namespace
}  // namespace pc
