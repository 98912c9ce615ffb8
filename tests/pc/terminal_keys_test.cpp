// SPDX-License-Identifier: MIT
// The escape-sequence parser over what common terminals send: xterm, VT220, the Linux
// console, rxvt, tmux; modifiers, paste, replies, split feeds and the lone-Esc pause.
#include "pc/input/terminal_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.hpp"
#include "pc/host/printable.hpp"

namespace pc {
namespace {

using namespace std::chrono_literals;
using Clock = TerminalKeyParser::Clock;

// The parser is told the time with each call and the tests make it up from this fixed start, so
// the pauses below need no sleeping.
const Clock::time_point t0{};

// Takes an int so that sums such as 0x3B + n - 1 can be passed without a narrowing cast at each
// use.
Key ext(int scan_code) { return extended_key(static_cast<std::uint8_t>(scan_code)); }
Key ch(char c) { return char_key(c); }

// Turns keys into text that can be compared and read in a failure: Up is "0:72 " and the letter a
// is "97 ". An ordinary key's scan code is left out, so comparisons made through this text do not
// check it; that is why a case can give Ctrl+A as Key{1, 0}.
std::string describe(const std::vector<Key>& keys) {
    std::string text;
    for (const Key& key : keys) {
        text += key.extended() ? "0:" + std::to_string(key.scan) : std::to_string(key.code);
        text += ' ';
    }
    return text;
}

struct SequenceCase {
    const char* terminal;
    // A std::string and not a C string, because one case holds a NUL byte.
    std::string bytes;
    std::vector<Key> keys;
};

void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.terminal; }

class TerminalSequences : public ::testing::TestWithParam<SequenceCase> {};

// No time passes and idle() is not called, so each case has to be complete in its own bytes. A
// sequence still held at the end would fail the pending() check even if the keys so far were
// right.
TEST_P(TerminalSequences, BecomePcKeysAndLeaveNothingPending) {
    const SequenceCase& c = GetParam();
    TerminalKeyParser parser;
    const TerminalInput input = parser.feed(c.bytes, t0);
    EXPECT_EQ(describe(input.keys), describe(c.keys)) << c.terminal;
    EXPECT_EQ(input.commands.interrupts, 0);
    EXPECT_FALSE(parser.pending()) << c.terminal;
}

// The same bytes one at a time, as a slow line delivers them.
TEST_P(TerminalSequences, SplitIntoSingleBytesGiveTheSameKeys) {
    const SequenceCase& c = GetParam();
    TerminalKeyParser parser;
    std::vector<Key> keys;
    for (char byte : c.bytes) {
        // The parser must carry a half-read sequence from one feed to the next. All bytes arrive
        // at t0, so the pause never runs out and an Esc is not taken for a lone key. The string is
        // built with a length of one because a NUL byte would otherwise end it.
        const TerminalInput input = parser.feed(std::string(1, byte), t0);
        keys.insert(keys.end(), input.keys.begin(), input.keys.end());
    }
    EXPECT_EQ(describe(keys), describe(c.keys)) << c.terminal;
    EXPECT_FALSE(parser.pending()) << c.terminal;
}

const Key up = ext(0x48), down = ext(0x50), left = ext(0x4B), right = ext(0x4D);
const Key home = ext(0x47), end = ext(0x4F), pgup = ext(0x49), pgdn = ext(0x51);
const Key ins = ext(0x52), del = ext(0x53);
// For n from 1 to 10 only. The shifted blocks follow each other without a gap: shift_f(10) is 0x5D
// and ctrl_f(1) is 0x5E, ctrl_f(10) is 0x67 and alt_f(1) is 0x68. An n of 11 would therefore
// silently give a key of the next block.
Key f(int n) { return ext(0x3B + n - 1); }
Key shift_f(int n) { return ext(0x54 + n - 1); }
Key ctrl_f(int n) { return ext(0x5E + n - 1); }
Key alt_f(int n) { return ext(0x68 + n - 1); }

// In xterm's form the second parameter is one more than a sum of Shift 1, Alt 2 and Ctrl 4: 5 is
// Ctrl, and 7 is Alt with Ctrl, where Alt decides. The rxvt forms put the modifier in the last
// byte instead: ^ for Ctrl, $ for Shift, @ for both. A typed CR LF is two Enters but a pasted one
// is a single Enter, and the Up after the paste shows that escape sequences are read as keys
// again. The NUL case gives its length because the literal alone would seem empty.
INSTANTIATE_TEST_SUITE_P(
    CommonTerminals, TerminalSequences,
    ::testing::Values(
        SequenceCase{"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {up, down, right, left}},
        SequenceCase{"xterm application cursor", "\x1bOA\x1bOB\x1bOC\x1bOD", {up, down, right, left}},
        SequenceCase{"xterm home end", "\x1b[H\x1b[F\x1bOH\x1bOF", {home, end, home, end}},
        SequenceCase{"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {f(1), f(2), f(3), f(4)}},
        SequenceCase{"xterm F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
                     {f(5), f(6), f(7), f(8), f(9), f(10)}},
        SequenceCase{"VT220 editing keys", "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
                     {home, ins, del, end, pgup, pgdn}},
        SequenceCase{"rxvt home end, F1-F5", "\x1b[7~\x1b[8~\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
                     {home, end, f(1), f(2), f(3), f(4), f(5)}},
        SequenceCase{"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {f(1), f(2), f(3), f(4), f(5)}},
        SequenceCase{"xterm Ctrl+arrows and Ctrl+Home", "\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F",
                     {ext(0x73), ext(0x74), ext(0x77), ext(0x75)}},
        SequenceCase{"xterm Ctrl+PgUp/PgDn", "\x1b[5;5~\x1b[6;5~", {ext(0x84), ext(0x76)}},
        SequenceCase{"xterm Shift, Ctrl, Alt F1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {shift_f(1), ctrl_f(1), alt_f(1)}},
        SequenceCase{"xterm Shift, Ctrl, Alt F10", "\x1b[21;2~\x1b[21;5~\x1b[21;3~",
                     {shift_f(10), ctrl_f(10), alt_f(10)}},
        SequenceCase{"Alt wins over Ctrl, as in the BIOS", "\x1b[1;7Q", {alt_f(2)}},
        SequenceCase{"modifiers the PC had no code for keep the key", "\x1b[1;5A\x1b[1;2B\x1b[1;3C\x1b[3;5~",
                     {up, down, right, del}},
        SequenceCase{"old xterm modifier after SS3", "\x1bO5D\x1bO2P", {ext(0x73), shift_f(1)}},
        SequenceCase{"rxvt Shift/Ctrl arrows", "\x1b[a\x1b[d\x1bOc\x1bOd", {up, left, ext(0x74), ext(0x73)}},
        SequenceCase{"rxvt Ctrl+F1, Shift+F3, Shift+F10, Ctrl+PgUp", "\x1b[11^\x1b[25~\x1b[34~\x1b[5^",
                     {ctrl_f(1), shift_f(3), shift_f(10), ext(0x84)}},
        SequenceCase{"rxvt Shift+Ins, Ctrl+Shift+F2", "\x1b[2$\x1b[12@", {ins, ctrl_f(2)}},
        SequenceCase{"Shift+Tab", "\x1b[Z", {ext(0x0F)}},
        SequenceCase{"application keypad", "\x1bOp\x1bOy\x1bOM\x1bOk", {ch('0'), ch('9'), enter_key, ch('+')}},
        SequenceCase{"tmux passes xterm keys", "a\x1b[1;5C\x1b[6~b", {ch('a'), ext(0x74), pgdn, ch('b')}},
        SequenceCase{"Enter, Backspace, Tab, Ctrl+letter", "\r\n\x7f\x08\t\x01", {enter_key, enter_key, backspace_key,
                                                                                backspace_key, tab_key, Key{1, 0}}},
        SequenceCase{"NUL is Ctrl+2", std::string("\0", 1), {ext(0x03)}},
        SequenceCase{"unknown CSI skipped whole", "x\x1b[99~\x1b[1;5X\x1b[38;2;1;2;3my", {ch('x'), ch('y')}},
        SequenceCase{"replies are not keys", "\x1b[?62;4;22c\x1b[4;768;1024t\x1b_Gi=31;OK\x1b\\\x1b]11;rgb:0/0/0\a!",
                     {ch('!')}},
        SequenceCase{"F11 and F12 have no PC key", "\x1b[23~\x1b[24~", {}},
        SequenceCase{"bracketed paste is typed text", "\x1b[200~a\x1b[Ab\r\nc\x03\x1b[201~\x1b[A",
                     {ch('a'), escape_key, ch('['), ch('A'), ch('b'), enter_key, ch('c'), Key{3, 0}, up}},
        SequenceCase{"Alt+key is Esc then the key", "\x1b" "x\x1b\x1b[B", {escape_key, ch('x'), escape_key, down}}),
    [](const ::testing::TestParamInfo<SequenceCase>& param) { return test_support::case_name(param.param.terminal); });

TEST(TerminalKeyParser, CtrlCIsAnInterruptNotAKey) {
    TerminalKeyParser parser;
    const TerminalInput input = parser.feed("a\x03", t0);
    EXPECT_EQ(input.commands.interrupts, 1);
    EXPECT_EQ(describe(input.keys), describe({ch('a')}));
}

TEST(TerminalKeyParser, F12InEachOfItsFormsIsTheRecordingKeyNotAPcKey) {
    TerminalKeyParser parser;
    // With Shift too; with Ctrl it is the pace key (below).
    const TerminalInput input = parser.feed("\x1b[24~a\x1b[24;2~\x1b[24$\x1b[23~", t0);
    // The three are plain F12, xterm's Shift+F12 and rxvt's Shift+F12; the F11 at the end adds
    // neither a toggle nor a key.
    EXPECT_EQ(input.commands.recording_toggles, 3);
    EXPECT_EQ(describe(input.keys), describe({ch('a')}));
    EXPECT_EQ(parser.feed("\x1b[200~\x1b[24~\x1b[201~", t0).commands.recording_toggles, 0);  // pasted: text
}

// Ctrl+F11 and Ctrl+F12, in xterm's form and rxvt's, step the pace; neither is a PC key
// nor a recording toggle.
TEST(TerminalKeyParser, CtrlF11AndCtrlF12StepThePace) {
    struct Case {
        const char* bytes;
        // The net sum over all the bytes: F12 counts +1 and F11 counts -1, so two of the first and
        // one of the second give 1.
        int steps;
    };
    const Case cases[] = {
        {"\x1b[24;5~", 1}, {"\x1b[23;5~", -1}, {"\x1b[24^", 1}, {"\x1b[23^", -1},
        {"\x1b[24;5~\x1b[24;5~\x1b[23;5~", 1}, {"\x1b[23;6~", -1},  // Ctrl+Shift is Ctrl too
    };
    for (const auto& c : cases) {
        TerminalKeyParser parser;
        const TerminalInput input = parser.feed(c.bytes, t0);
        EXPECT_EQ(input.commands.pace_steps, c.steps) << printable(c.bytes);
        EXPECT_EQ(input.commands.recording_toggles, 0) << printable(c.bytes);
        EXPECT_TRUE(input.keys.empty()) << printable(c.bytes);
    }
}

TEST(TerminalKeyParser, CtrlZAsksToStopAndIsNotAKey) {
    TerminalKeyParser parser;
    // The literal is split because b is a hex digit: written as one, \x1ab would be read as a
    // single escape.
    const TerminalInput input = parser.feed("\x1a" "b", t0);
    EXPECT_TRUE(input.suspend);
    EXPECT_EQ(input.commands.interrupts, 0);
    EXPECT_EQ(describe(input.keys), describe({ch('b')}));
    EXPECT_FALSE(parser.feed("\x1b[200~\x1a\x1b[201~", t0).suspend);  // pasted, it is a character
}

TEST(TerminalKeyParser, LoneEscWaitsFortyMillisecondsOfSilence) {
    TerminalKeyParser parser;
    EXPECT_TRUE(parser.feed("\x1b", t0).keys.empty());
    ASSERT_TRUE(parser.pause_deadline().has_value());
    // The deadline itself already counts as elapsed: at 39 ms the Esc is still held, at 40 ms it
    // is given out as a key. Asking with idle() too early must not lose it.
    EXPECT_EQ(*parser.pause_deadline(), t0 + 40ms);
    EXPECT_TRUE(parser.idle(t0 + 39ms).keys.empty());
    EXPECT_TRUE(parser.pending());
    EXPECT_EQ(describe(parser.idle(t0 + 40ms).keys), describe({escape_key}));
    EXPECT_FALSE(parser.pending());
    EXPECT_FALSE(parser.pause_deadline().has_value());
}

TEST(TerminalKeyParser, TheRestOfASequenceWithinThePauseCompletesIt) {
    TerminalKeyParser parser;
    EXPECT_TRUE(parser.feed("\x1b", t0).keys.empty());
    EXPECT_TRUE(parser.idle(t0 + 30ms).keys.empty());
    // The pause counts from the last byte that arrived.
    EXPECT_TRUE(parser.feed("[1;", t0 + 35ms).keys.empty());
    // This is 70 ms after the Esc but only 35 ms after the last bytes, which moved the deadline to
    // t0 + 75ms. The rest at 72 ms is still in time and completes Ctrl+Left.
    EXPECT_TRUE(parser.idle(t0 + 70ms).keys.empty());
    EXPECT_EQ(describe(parser.feed("5D", t0 + 72ms).keys), describe({ext(0x73)}));
}

TEST(TerminalKeyParser, ACutOffSequenceAfterThePauseIsTypedAsItStands) {
    TerminalKeyParser parser;
    EXPECT_TRUE(parser.feed("\x1b[", t0).keys.empty());
    // Once the pause is over, the held bytes are given out one by one as keys, so nothing typed is
    // lost. flush() does the same below without waiting for a deadline.
    EXPECT_EQ(describe(parser.idle(t0 + 50ms).keys), describe({escape_key, ch('[')}));
    EXPECT_TRUE(parser.feed("\x1bO", t0).keys.empty());
    EXPECT_EQ(describe(parser.flush().keys), describe({escape_key, ch('O')}));
}

TEST(TerminalKeyParser, AnOverlongSequenceIsDroppedAtTheCap) {
    TerminalKeyParser parser;
    // A well-formed start whose parameter runs on for 100 digits, to reach the limit on what the
    // parser holds.
    const std::string endless = "\x1b[" + std::string(100, '1');
    const TerminalInput input = parser.feed(endless + "~z", t0);
    // Whatever the cap lets through is digits and the tail; the Esc never hides what follows.
    ASSERT_FALSE(input.keys.empty());
    // Reading the last key of an empty list would be undefined, hence the ASSERT above, which ends
    // the test.
    EXPECT_EQ(input.keys.back(), ch('z'));
    for (const Key& key : input.keys) EXPECT_NE(key, escape_key);
    EXPECT_FALSE(parser.pending());
}

TEST(TerminalKeyParser, AStrayControlByteEndsABrokenSequenceAndIsKept) {
    TerminalKeyParser parser;
    // Unlike a sequence cut off by the pause, the broken part is dropped and not typed: no Esc, [
    // or 1 comes out, only the Enter.
    EXPECT_EQ(describe(parser.feed("\x1b[1\r", t0).keys), describe({enter_key}));
}

TEST(TerminalKeyParser, PasteEndSplitAcrossFeedsIsNotTyped) {
    TerminalKeyParser parser;
    // The tail could be the start of the paste's end mark, so it is held back and only h and i
    // come out.
    EXPECT_EQ(describe(parser.feed("\x1b[200~hi\x1b[20", t0).keys), describe({ch('h'), ch('i')}));
    // These bytes complete the end mark. Down then arrives as one key, which shows the paste is
    // over: inside it the same bytes would be Esc, [ and B.
    EXPECT_EQ(describe(parser.feed("1~\x1b[B", t0).keys), describe({down}));
}

}  // namespace
}  // namespace pc
