// SPDX-License-Identifier: MIT
// The window's key mapping over tables of key-down and text-input events.
#include "pc/backends/window/window_keys.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"
#include "pc/input/terminal_keys.hpp"

namespace pc {
namespace {

// One row of the key-down table: key and modifiers go into map_key_down, and expected is the whole
// KeyDown that must come back. The name identifies the row when a check fails.
struct KeyDownCase {
    const char* name;
    SDL_Keycode key;
    // A mask of SDL KMOD_ bits, so one row can hold several modifiers at once, as in KMOD_LALT |
    // KMOD_LCTRL.
    std::uint16_t modifiers;
    KeyDown expected;
};

// Builds the expectation for rows that must yield a PC key. Rows that trigger a window action
// spell out the action with an empty Key instead.
KeyDown as_key(Key key) { return {KeyDownAction::key, key}; }
KeyDown extended(std::uint8_t scan_code) { return as_key(extended_key(scan_code)); }
// The default KeyDown. The table checks F11 without modifiers twice, once against this constant
// and once against an explicit KeyDownAction::ignored with an empty Key, so both rows pass only
// while the default action is ignored.
constexpr KeyDown ignored{};

// GoogleTest finds this hook by argument-dependent lookup, so it must stay in the same namespace
// as KeyDownCase; without it a failing parameter is printed as raw bytes.
void PrintTo(const KeyDownCase& c, std::ostream* out) { *out << c.name; }

class KeyDownMapping : public testing::TestWithParam<KeyDownCase> {};

// Compares action and key together, so the right key with the wrong action still fails. SDL
// reports a printable key both as a key-down and as a text-input event; the rows that type text
// therefore expect the key-down to be ignored, or the character would arrive twice.
TEST_P(KeyDownMapping, GivesThePcKeyOrAction) {
    const auto& c = GetParam();
    EXPECT_EQ(map_key_down(c.key, c.modifiers), c.expected) << c.name;
}

// The rows also fix which modifier wins. Function keys count up from a base code per modifier:
// plain F1 is 0x3B, so F10 is 0x3B + 9 = 0x44, and F10 with both Alt and Ctrl gives Alt's 0x71.
// Ctrl with a letter gives its place in the alphabet, a = 1 to z = 26, whether or not Shift is
// held. Keypad digits act as cursor keys only while Num Lock is off. Right Alt with Ctrl counts as
// AltGr, so q is left to text input.
INSTANTIATE_TEST_SUITE_P(
    Events, KeyDownMapping,
    testing::Values(
        KeyDownCase{"enter", SDLK_RETURN, KMOD_NONE, as_key(enter_key)},
        KeyDownCase{"keypad enter", SDLK_KP_ENTER, KMOD_NUM, as_key(enter_key)},
        KeyDownCase{"shift enter still enter", SDLK_RETURN, KMOD_LSHIFT, as_key(enter_key)},
        KeyDownCase{"alt enter is the platform's", SDLK_RETURN, KMOD_LALT, {KeyDownAction::toggle_full_screen, {}}},
        KeyDownCase{"right alt enter too", SDLK_KP_ENTER, KMOD_RALT, {KeyDownAction::toggle_full_screen, {}}},
        KeyDownCase{"print screen", SDLK_PRINTSCREEN, KMOD_NONE, {KeyDownAction::print_screen, {}}},
        KeyDownCase{"F12 records", SDLK_F12, KMOD_NONE, {KeyDownAction::toggle_recording, {}}},
        KeyDownCase{"shift F12 records too", SDLK_F12, KMOD_LSHIFT, {KeyDownAction::toggle_recording, {}}},
        KeyDownCase{"ctrl F12 paces faster", SDLK_F12, KMOD_RCTRL, {KeyDownAction::pace_faster, {}}},
        KeyDownCase{"ctrl F11 paces slower", SDLK_F11, KMOD_LCTRL, {KeyDownAction::pace_slower, {}}},
        KeyDownCase{"F11 alone is no key", SDLK_F11, KMOD_NONE, {KeyDownAction::ignored, {}}},
        KeyDownCase{"pause", SDLK_PAUSE, KMOD_NONE, {KeyDownAction::pause, {}}},
        KeyDownCase{"escape", SDLK_ESCAPE, KMOD_NONE, as_key(escape_key)},
        KeyDownCase{"backspace", SDLK_BACKSPACE, KMOD_NONE, as_key(backspace_key)},
        KeyDownCase{"tab", SDLK_TAB, KMOD_NONE, as_key(tab_key)},
        KeyDownCase{"shift tab", SDLK_TAB, KMOD_RSHIFT, extended(0x0F)},
        KeyDownCase{"F1", SDLK_F1, KMOD_NONE, extended(0x3B)},
        KeyDownCase{"F10", SDLK_F10, KMOD_NONE, extended(0x44)},
        KeyDownCase{"F11 is not a PC/XT key", SDLK_F11, KMOD_NONE, ignored},
        KeyDownCase{"up", SDLK_UP, KMOD_NONE, extended(scan::up)},
        KeyDownCase{"down with num lock", SDLK_DOWN, KMOD_NUM, extended(scan::down)},
        KeyDownCase{"left", SDLK_LEFT, KMOD_NONE, extended(scan::left)},
        KeyDownCase{"right", SDLK_RIGHT, KMOD_NONE, extended(scan::right)},
        KeyDownCase{"home", SDLK_HOME, KMOD_NONE, extended(scan::home)},
        KeyDownCase{"end", SDLK_END, KMOD_NONE, extended(scan::end)},
        KeyDownCase{"page up", SDLK_PAGEUP, KMOD_NONE, extended(scan::page_up)},
        KeyDownCase{"page down", SDLK_PAGEDOWN, KMOD_NONE, extended(scan::page_down)},
        KeyDownCase{"insert", SDLK_INSERT, KMOD_NONE, extended(scan::insert)},
        KeyDownCase{"delete", SDLK_DELETE, KMOD_NONE, extended(scan::del)},
        KeyDownCase{"keypad 8 without num lock", SDLK_KP_8, KMOD_NONE, extended(scan::up)},
        KeyDownCase{"keypad 0 without num lock", SDLK_KP_0, KMOD_NONE, extended(scan::insert)},
        KeyDownCase{"keypad point without num lock", SDLK_KP_PERIOD, KMOD_NONE, extended(scan::del)},
        KeyDownCase{"keypad 8 with num lock types text", SDLK_KP_8, KMOD_NUM, ignored},
        KeyDownCase{"ctrl left", SDLK_LEFT, KMOD_LCTRL, extended(0x73)},
        KeyDownCase{"ctrl right", SDLK_RIGHT, KMOD_RCTRL, extended(0x74)},
        KeyDownCase{"ctrl end", SDLK_END, KMOD_LCTRL, extended(0x75)},
        KeyDownCase{"ctrl page down", SDLK_PAGEDOWN, KMOD_LCTRL, extended(0x76)},
        KeyDownCase{"ctrl home", SDLK_HOME, KMOD_LCTRL, extended(0x77)},
        KeyDownCase{"ctrl page up", SDLK_PAGEUP, KMOD_LCTRL, extended(0x84)},
        KeyDownCase{"ctrl keypad 4 without num lock", SDLK_KP_4, KMOD_LCTRL, extended(0x73)},
        KeyDownCase{"shift F2", SDLK_F2, KMOD_LSHIFT, extended(0x55)},
        KeyDownCase{"ctrl F1", SDLK_F1, KMOD_LCTRL, extended(0x5E)},
        KeyDownCase{"alt F10 before ctrl", SDLK_F10, KMOD_LALT | KMOD_LCTRL, extended(0x71)},
        KeyDownCase{"shift left has no code of its own", SDLK_LEFT, KMOD_LSHIFT, extended(scan::left)},
        KeyDownCase{"ctrl up has no code of its own", SDLK_UP, KMOD_LCTRL, extended(scan::up)},
        KeyDownCase{"ctrl a", SDLK_a, KMOD_LCTRL, as_key(Key{1, 0})},
        KeyDownCase{"ctrl z", SDLK_z, KMOD_RCTRL, as_key(Key{26, 0})},
        KeyDownCase{"ctrl shift c", SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, as_key(Key{3, 0})},
        KeyDownCase{"ctrl 2 is NUL", SDLK_2, KMOD_LCTRL, extended(scan::ctrl_at)},
        KeyDownCase{"ctrl with altgr types text", SDLK_q, KMOD_LCTRL | KMOD_RALT, ignored},
        KeyDownCase{"a letter types text", SDLK_a, KMOD_NONE, ignored},
        KeyDownCase{"shifted letter types text", SDLK_a, KMOD_LSHIFT | KMOD_CAPS, ignored},
        KeyDownCase{"space types text", SDLK_SPACE, KMOD_NONE, ignored},
        KeyDownCase{"a modifier alone", SDLK_LSHIFT, KMOD_LSHIFT, ignored}),
    test_support::NamedByItsName{});

// Takes ints so that character literals and codes above 0x7F can share one list. The cast is
// needed because narrowing a non-constant int inside braces does not compile. The second field of
// Key is 0 for each typed character.
std::vector<Key> chars(std::initializer_list<int> codes) {
    std::vector<Key> keys;
    for (int code : codes) keys.push_back(Key{static_cast<std::uint8_t>(code), 0});
    return keys;
}

// One row of the text table: the string of one text-input event and the keys it must give, in
// order. An empty expected list means that nothing in the string may reach the program.
struct TextCase {
    const char* name;
    // Raw UTF-8 bytes, ended by NUL. A hex escape swallows every hex digit after it, which is why
    // the lone continuation byte is written as two adjacent literals, "\x80" "a".
    const char* utf8;
    std::vector<Key> expected;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class TextMapping : public testing::TestWithParam<TextCase> {};

TEST_P(TextMapping, GivesCodePage437Characters) {
    const auto& c = GetParam();
    EXPECT_EQ(map_text_input(c.utf8), c.expected) << c.name;
}

// The bytes C3 A4 decode to (3 << 6) | 0x24 = U+00E4, which code page 437 holds at 0x84.
// Characters outside the page and malformed bytes disappear without a substitute, and decoding
// goes on with the next good character. The overlong C0 AF would decode to a slash if it were
// accepted, so that row would then give two slashes instead of one. The truncated row checks that
// a lead byte at the end of the string yields nothing.
INSTANTIATE_TEST_SUITE_P(
    Events, TextMapping,
    testing::Values(TextCase{"ascii keeps case", "aZ", chars({'a', 'Z'})},
                    TextCase{"space and punctuation", " ~", chars({' ', '~'})},
                    TextCase{"altgr at sign on a german layout", "@", chars({'@'})},
                    TextCase{"german umlauts and sharp s", "\xC3\xA4\xC3\x9F\xC3\x9C", chars({0x84, 0xE1, 0x9A})},
                    TextCase{"french accents", "\xC3\xA9\xC3\xA8\xC3\xA7", chars({0x82, 0x8A, 0x87})},
                    TextCase{"spanish", "\xC3\xB1\xC2\xBF", chars({0xA4, 0xA8})},
                    TextCase{"pound and degree", "\xC2\xA3\xC2\xB0", chars({0x9C, 0xF8})},
                    TextCase{"a box drawing character", "\xE2\x95\x94", chars({0xC9})},
                    TextCase{"euro sign is not in 437", "\xE2\x82\xAC", {}},
                    TextCase{"cyrillic is dropped, ascii kept", "\xD0\x96x", chars({'x'})},
                    TextCase{"four-byte emoji dropped", "\xF0\x9F\x98\x80!", chars({'!'})},
                    TextCase{"control characters are not text", "\x01\x7F", {}},
                    TextCase{"a lone continuation byte", "\x80" "a", chars({'a'})},
                    TextCase{"a truncated sequence", "b\xC3", chars({'b'})},
                    TextCase{"an overlong slash", "\xC0\xAF/", chars({'/'})},
                    TextCase{"a surrogate", "\xED\xA0\x80z", chars({'z'})}),
    test_support::NamedByItsName{});

// One table of the PC's modified keys for every source: what the window gives for a key
// held with Ctrl, Shift or Alt is what the terminal's escape sequence for it gives.
TEST(ModifiedKeys, AreTheSameKeyFromTheWindowAndFromTheTerminal) {
    // One key in both forms: the SDL key with its modifiers, and the bytes a terminal sends for
    // the same press.
    struct Pair {
        SDL_Keycode key;
        std::uint16_t modifiers;
        const char* sequence;
    };
    // In the numbered sequences the parameter after the semicolon is 1 plus the modifier bits,
    // with Shift 1, Alt 2 and Ctrl 4: 5 is Ctrl, 2 is Shift and 3 is Alt. Shift+Tab has its own
    // sequence, ESC [ Z.
    for (const Pair& pair : {Pair{SDLK_LEFT, KMOD_LCTRL, "\x1b[1;5D"}, Pair{SDLK_RIGHT, KMOD_LCTRL, "\x1b[1;5C"},
                             Pair{SDLK_HOME, KMOD_LCTRL, "\x1b[1;5H"}, Pair{SDLK_PAGEUP, KMOD_LCTRL, "\x1b[5;5~"},
                             Pair{SDLK_F3, KMOD_LSHIFT, "\x1b[13;2~"}, Pair{SDLK_F5, KMOD_LALT, "\x1b[15;3~"},
                             Pair{SDLK_TAB, KMOD_LSHIFT, "\x1b[Z"}}) {
        // A new parser for each pair, so that bytes left over from one sequence cannot affect the
        // next.
        TerminalKeyParser parser;
        const TerminalInput typed = parser.feed(pair.sequence, TerminalKeyParser::Clock::now());
        // Must be an ASSERT, because the next check reads keys[0]. The + 1 skips the ESC byte, so
        // that the failure message holds printable text only.
        ASSERT_EQ(typed.keys.size(), 1u) << pair.sequence + 1;
        EXPECT_EQ(map_key_down(pair.key, pair.modifiers), as_key(typed.keys[0])) << pair.sequence + 1;
    }
}

}  // namespace
}  // namespace pc
