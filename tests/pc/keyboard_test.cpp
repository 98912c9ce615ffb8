// SPDX-License-Identifier: MIT
// When keys reach the program: script waits counted in empty checks, waiting reads that
// end a wait, the rest of a pipe read ahead, and the end of input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "pc/backends/headless.hpp"
#include "pc/input/input_source.hpp"
#include "pc/machine/machine.hpp"

namespace pc {
namespace {

// Runs a Machine on different input sources and checks which key it hands out at which check.
// key_waiting() and take_key() return at once, and each one that finds nothing counts towards a
// script's pending wait; wait_key() ends such a wait instead. Scripts come in through scripted(),
// a person at the keyboard is played by Typist, and PipeKeys feeds bytes through a real pipe. An
// empty result from wait_key() means that the input is over.
std::unique_ptr<Machine> machine_with(std::unique_ptr<InputSource> source, Settings settings = {}) {
    return std::make_unique<Machine>("test", std::move(settings), ProcessStreams{}, make_headless_display(),
                                     std::move(source));
}

std::unique_ptr<Machine> scripted(const char* script) {
    Settings settings;
    settings.key_script = parse_key_script(script);
    // The settings are copied and not moved, because the other argument reads the script out of
    // them and the order of evaluation is not fixed.
    return machine_with(make_script_source(*settings.key_script), settings);
}

// Number of non-waiting checks made before one finds a key.
int empty_checks_before_key(Machine& m, int limit) {
    // The limit must be above the expected count: after n empty checks the key is found with made
    // equal to n, which needs at least n + 1 rounds.
    for (int made = 0; made < limit; ++made) {
        if (m.key_waiting()) return made;
    }
    // No real count is negative, so a key that never came cannot pass for a match.
    return -1;
}

TEST(ScriptKeys, KeysBeforeAnyWaitAreThereForTheFirstCheck) {
    auto m = scripted("vx");
    EXPECT_EQ(m->take_key(), char_key('v'));
    EXPECT_EQ(m->take_key(), char_key('x'));
    EXPECT_EQ(m->take_key(), std::nullopt);
}

TEST(ScriptKeys, WaitHoldsKeysForExactlyThatManyEmptyChecks) {
    // The values lie just below, on and above 4096 and well beyond it, so an error of one check
    // around that number would show.
    for (int n : {1, 2, 15, 4095, 4096, 4097, 10000}) {
        auto m = scripted(("<wait:" + std::to_string(n) + ">x").c_str());
        EXPECT_EQ(empty_checks_before_key(*m, n + 10), n) << n;
        EXPECT_EQ(m->take_key(), char_key('x'));
    }
}

TEST(ScriptKeys, ChecksThatFindAKeyDoNotCountTowardAWait) {
    auto m = scripted("v<wait:3>x");
    // 'v' is seen and taken; the three empty checks start after it.
    EXPECT_TRUE(m->key_waiting());
    // Looking does not take the key: the second check sees the same 'v'.
    EXPECT_TRUE(m->key_waiting());
    EXPECT_EQ(m->take_key(), char_key('v'));
    EXPECT_EQ(empty_checks_before_key(*m, 10), 3);
}

TEST(ScriptKeys, ZeroWaitAndBackToBackWaits) {
    auto m = scripted("a<wait:0>b<wait:2><wait:3>c");
    EXPECT_EQ(m->take_key(), char_key('a'));
    EXPECT_EQ(m->take_key(), char_key('b'));
    // Adjacent waits add up: 2 + 3 = 5 empty checks before c. The zero wait above held nothing
    // back.
    EXPECT_EQ(empty_checks_before_key(*m, 20), 5);
    EXPECT_EQ(m->take_key(), char_key('c'));
}

TEST(ScriptKeys, WaitingReadEndsAPendingWaitAtOnce) {
    auto m = scripted("<wait:1000000>5<Enter><wait:7>x");
    // Uses up one check of the million, so the read below meets a wait already begun.
    EXPECT_FALSE(m->key_waiting());
    EXPECT_EQ(m->wait_key(), char_key('5'));
    EXPECT_EQ(m->wait_key(), enter_key);
    // The next wait counts from here, partial counts before it notwithstanding.
    EXPECT_EQ(empty_checks_before_key(*m, 20), 7);
}

TEST(ScriptKeys, UsedUpScriptIsTheEndOfInput) {
    auto m = scripted("a");
    EXPECT_EQ(m->wait_key(), char_key('a'));
    EXPECT_TRUE(m->input_ended());
    // At the end of the script a waiting read returns empty; if it kept waiting, the program would
    // hang.
    EXPECT_EQ(m->wait_key(), std::nullopt);
    EXPECT_FALSE(m->key_waiting());
}

// A person at the keyboard: what is typed reaches the program at the source's next poll.
class Typist final : public InputSource {
public:
    // Keeps a reference, so a test can add keys between checks; the deque must outlive this
    // source.
    explicit Typist(std::deque<Key>& typed) : typed_(typed) {}
    // Hands over everything typed so far in order and leaves the deque empty, so no key arrives
    // twice.
    ViewerCommands poll(KeyQueue& keys) override {
        while (!typed_.empty()) {
            keys.push(typed_.front());
            typed_.pop_front();
        }
        return {};
    }
    [[nodiscard]] int wait_fd() const override { return -1; }
    // Someone may always type again, so this source never reports an end, unlike a used-up script.
    [[nodiscard]] bool ended() const override { return false; }
    // True while typed keys still lie in the deque, that is, until the next poll() collects them.
    [[nodiscard]] bool keys_handed_over() const override { return !typed_.empty(); }

private:
    std::deque<Key>& typed_;
};

// The keys a program found, with the number of the check that found each.
using Found = std::vector<std::pair<int, Key>>;

// The callback runs before the check of the same number, so keys typed there can be found by that
// very check. Each check takes one key at most; of two typed together the second turns up at a
// later check.
Found run_checks(Machine& m, int checks, const std::function<void(int)>& before_check) {
    Found found;
    for (int check = 0; check < checks; ++check) {
        before_check(check);
        if (auto key = m.take_key()) found.emplace_back(check, *key);
    }
    return found;
}

TEST(TypedKeys, AsAScriptAfterTheTypedAheadTheyReachTheProgramAtTheSameChecks) {
    const std::string ahead = "a<wait:5000>b";
    // Declared before the machine, so it is destroyed after the machine and the Typist that refers
    // to it.
    std::deque<Key> at_keyboard;
    std::vector<std::unique_ptr<InputSource>> people;
    people.push_back(std::make_unique<Typist>(at_keyboard));
    Settings settings;
    settings.key_script = parse_key_script(ahead);
    Machine typed("test", settings, ProcessStreams{}, make_headless_display(), make_script_source(*settings.key_script),
                  std::move(people));
    // Typed while the script still holds its b back, two at once, one far on, a name.
    const std::map<int, std::vector<Key>> typing{
        {100, {char_key('7')}}, {9000, {char_key('x'), char_key('<')}}, {9001, {enter_key}}, {30000, {extended_key(scan::up)}}};
    const Found original = run_checks(typed, 40000, [&](int check) {
        if (const auto at = typing.find(check); at != typing.end()) at_keyboard.insert(at_keyboard.end(), at->second.begin(), at->second.end());
    });
    // Two keys come from the script and five from the keyboard. Without this count, two runs that
    // both lost keys could still compare equal.
    ASSERT_EQ(original.size(), 7u);

    // The typed keys come back as script text to be appended to the original script. Played
    // without a Typist, it has to yield the same keys at the same check numbers.
    const std::string replay_script = ahead + typed.typed_keys_script();
    auto replay = scripted(replay_script.c_str());
    EXPECT_EQ(run_checks(*replay, 40000, [](int) {}), original) << replay_script;
}

class PipeKeys : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::pipe(fds_), 0); }
    void TearDown() override {
        ::close(fds_[0]);
        // The write end may already be closed; closing its number again could hit a descriptor
        // opened since.
        if (fds_[1] >= 0) ::close(fds_[1]);
    }
    // Closing the write end is what lets the reader see the end of input after these bytes. The
    // texts are short enough to fit in the pipe with nobody reading yet.
    void write_and_close(std::string_view bytes) {
        ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fds_[1]);
        fds_[1] = -1;
    }
    // Reads until wait_key() comes back empty, so write_and_close() must have run first.
    std::vector<Key> read_all(Machine& m) {
        std::vector<Key> keys;
        while (auto key = m.wait_key()) keys.push_back(*key);
        return keys;
    }
    int fds_[2]{-1, -1};
};

TEST_F(PipeKeys, LineFeedCarriageReturnAndThePairAreEachOneEnter) {
    // The length is given because the text contains a zero byte, where a plain C string would
    // stop. Thirteen bytes make twelve keys: only "\r\n" merges, while "\n\r" is two Enters and
    // the zero byte becomes extended key 3.
    write_and_close(std::string("a\nb\rc\r\nd\n\re\0f", 13));
    auto m = machine_with(make_stream_source(fds_[0]));
    const std::vector<Key> expected{char_key('a'), enter_key, char_key('b'), enter_key, char_key('c'), enter_key,
                                    char_key('d'), enter_key, enter_key,     char_key('e'), extended_key(3),
                                    char_key('f')};
    EXPECT_EQ(read_all(*m), expected);
    EXPECT_TRUE(m->input_ended());
}

TEST_F(PipeKeys, RestOfThePipeIsQueuedWhenAWaitingReadReturns) {
    write_and_close("5\nx");
    auto m = machine_with(make_stream_source(fds_[0]));
    EXPECT_EQ(m->wait_key(), char_key('5'));
    EXPECT_EQ(m->wait_key(), enter_key);
    EXPECT_TRUE(m->key_waiting()) << "the typed-ahead key is there for the very next check";
}

TEST_F(PipeKeys, EmptyPipeEndsAtOnce) {
    // Writing no bytes leaves the pipe empty, so the reader meets the end straight away.
    write_and_close("");
    auto m = machine_with(make_stream_source(fds_[0]));
    EXPECT_EQ(m->wait_key(), std::nullopt);
}

}  // namespace
}  // namespace pc
