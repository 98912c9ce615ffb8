// When keys reach the program: script waits counted in empty checks, waiting reads that
// end a wait, the rest of a pipe read ahead, and the end of input.
#include <gtest/gtest.h>
#include <unistd.h>

#include "pc/backends/headless.hpp"
#include "pc/input/input_source.hpp"
#include "pc/machine/machine.hpp"

namespace pc {
namespace {

std::unique_ptr<Machine> machine_with(std::unique_ptr<InputSource> source, Settings settings = {}) {
    return std::make_unique<Machine>("test", std::move(settings), ProcessStreams{}, make_headless_display(),
                                     std::move(source));
}

std::unique_ptr<Machine> scripted(const char* script) {
    Settings settings;
    settings.key_script = parse_key_script(script);
    return machine_with(make_script_source(*settings.key_script), settings);
}

// Number of non-waiting checks made before one finds a key.
int empty_checks_before_key(Machine& m, int limit) {
    for (int made = 0; made < limit; ++made) {
        if (m.key_waiting()) return made;
    }
    return -1;
}

TEST(ScriptKeys, KeysBeforeAnyWaitAreThereForTheFirstCheck) {
    auto m = scripted("vx");
    EXPECT_EQ(m->take_key(), char_key('v'));
    EXPECT_EQ(m->take_key(), char_key('x'));
    EXPECT_EQ(m->take_key(), std::nullopt);
}

TEST(ScriptKeys, WaitHoldsKeysForExactlyThatManyEmptyChecks) {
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
    EXPECT_TRUE(m->key_waiting());
    EXPECT_EQ(m->take_key(), char_key('v'));
    EXPECT_EQ(empty_checks_before_key(*m, 10), 3);
}

TEST(ScriptKeys, ZeroWaitAndBackToBackWaits) {
    auto m = scripted("a<wait:0>b<wait:2><wait:3>c");
    EXPECT_EQ(m->take_key(), char_key('a'));
    EXPECT_EQ(m->take_key(), char_key('b'));
    EXPECT_EQ(empty_checks_before_key(*m, 20), 5);
    EXPECT_EQ(m->take_key(), char_key('c'));
}

TEST(ScriptKeys, WaitingReadEndsAPendingWaitAtOnce) {
    auto m = scripted("<wait:1000000>5<Enter><wait:7>x");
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
    EXPECT_EQ(m->wait_key(), std::nullopt);
    EXPECT_FALSE(m->key_waiting());
}

class PipeKeys : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::pipe(fds_), 0); }
    void TearDown() override {
        ::close(fds_[0]);
        if (fds_[1] >= 0) ::close(fds_[1]);
    }
    void write_and_close(std::string_view bytes) {
        ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fds_[1]);
        fds_[1] = -1;
    }
    std::vector<Key> read_all(Machine& m) {
        std::vector<Key> keys;
        while (auto key = m.wait_key()) keys.push_back(*key);
        return keys;
    }
    int fds_[2]{-1, -1};
};

TEST_F(PipeKeys, LineFeedCarriageReturnAndThePairAreEachOneEnter) {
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
    write_and_close("");
    auto m = machine_with(make_stream_source(fds_[0]));
    EXPECT_EQ(m->wait_key(), std::nullopt);
}

}  // namespace
}  // namespace pc
