// SPDX-License-Identifier: MIT
// Keys typed on the page as PC keys: named keys, characters through code page 437, Ctrl
// and AltGr, and what stays the browser's or the platform's.
#include <gtest/gtest.h>

#include <string>

#include "pc/backends/browser/browser_keys.hpp"

namespace pc {
namespace {

// Checks map_browser_key against a table: a row gives the key string, the modifiers held and the
// BrowserKey expected back. The short helpers build the expected side, so a row reads as a
// character, an extended key, another action or nothing. One test walks the rows, and each call
// takes only its own row's key and modifiers.
struct Case {
    std::string key;
    BrowserModifiers modifiers;
    BrowserKey expected;
};

constexpr BrowserModifiers none{};
constexpr BrowserModifiers shift{.shift = true};
constexpr BrowserModifiers ctrl{.ctrl = true};
constexpr BrowserModifiers alt{.alt = true};
// AltGr is Ctrl and Alt held together. The @ row expects the plain character under this pair,
// whereas c under Ctrl alone expects code 3.
constexpr BrowserModifiers alt_gr{.ctrl = true, .alt = true};
constexpr BrowserModifiers meta{.meta = true};

BrowserKey typed(Key key) { return {BrowserKeyAction::key, key}; }
// A character key holds its code with 0 in the second field; keys without a character go through
// extended_key instead.
BrowserKey character(std::uint8_t code) { return typed(Key{code, 0}); }
BrowserKey extended(std::uint8_t scan_code) { return typed(extended_key(scan_code)); }
// A default BrowserKey stands for a key the mapping drops, so these rows depend on BrowserKey's
// default values.
const BrowserKey ignored{};

TEST(BrowserKeys, MapAsThePcHasThem) {
    // Key strings are UTF-8, so several bytes can be one character: C3 A9 becomes the single code
    // 0x82, while ab is two characters and is ignored. Ctrl with a letter gives its place in the
    // alphabet, so c is 3 and z is 26.
    const Case cases[] = {
        {"v", none, character('v')},
        {"V", shift, character('V')},
        {" ", none, character(' ')},
        {"<", shift, character('<')},
        {"\xC3\xA9", none, character(0x82)},       // é
        {"\xC2\xA3", shift, character(0x9C)},      // £
        {"\xE2\x82\xAC", none, ignored},           // €, which code page 437 lacks
        {"\xF0\x9F\x98\x80", none, ignored},       // an emoji
        {"ab", none, ignored},                     // not one character
        {"", none, ignored},
        {"Enter", none, typed(enter_key)},
        {"Enter", alt, {BrowserKeyAction::toggle_full_screen, {}}},
        {"Pause", none, {BrowserKeyAction::pause, {}}},
        {"Escape", none, typed(escape_key)},
        {"Backspace", none, typed(backspace_key)},
        {"Tab", none, typed(tab_key)},
        {"Tab", shift, extended(0x0F)},
        {"ArrowUp", none, extended(scan::up)},
        {"Up", none, extended(scan::up)},
        {"ArrowLeft", shift, extended(scan::left)},
        {"PageDown", none, extended(scan::page_down)},
        {"Insert", none, extended(scan::insert)},
        {"Delete", none, extended(scan::del)},
        {"Home", none, extended(scan::home)},
        {"End", none, extended(scan::end)},
        {"F1", none, extended(scan::f1)},
        {"F10", none, extended(scan::f1 + 9)},
        {"ArrowLeft", ctrl, extended(0x73)},   // the PC's modified keys, one table for every source
        {"Home", ctrl, extended(0x77)},
        {"F2", shift, extended(0x55)},
        {"F10", alt, extended(0x71)},
        {"F11", none, ignored},
        {"F12", none, ignored},
        {"F11", ctrl, {BrowserKeyAction::pace_slower, {}}},  // the platform's, never the PC's
        {"F12", ctrl, {BrowserKeyAction::pace_faster, {}}},
        {"Shift", shift, ignored},
        {"Dead", none, ignored},
        {"c", ctrl, character(3)},
        {"C", ctrl, character(3)},
        {"z", ctrl, character(26)},
        {"2", ctrl, extended(scan::ctrl_at)},
        {"1", ctrl, ignored},
        {"@", alt_gr, character('@')},
        {"x", alt, character('x')},
        {"c", meta, ignored},
        {"Enter", meta, ignored},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map_browser_key(c.key, c.modifiers), c.expected) << "key \"" << c.key << "\"";
    }
}

}  // namespace
}  // namespace pc
