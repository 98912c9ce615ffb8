// SPDX-License-Identifier: MIT
// What a key script types, and how a malformed one is refused.
#include "pc/input/key_script.hpp"

#include <gtest/gtest.h>

namespace pc {
namespace {

// Checks the translation between script text and keys in both directions. parse_key_script turns a
// whole script into a list whose items are either a Key or a KeyWait, and throws KeyScriptError
// for text it cannot read. key_script_text goes the other way for a single key, and its result is
// fed back to the parser to show that the two agree.
TEST(KeyScript, TypesCharactersNamedKeysAndWaitsInOrder) {
    const auto items = parse_key_script("a<<b<Enter><wait:12><F10><Up> <Space>>");
    const std::vector<ScriptItem> expected{
        char_key('a'), char_key('<'), char_key('b'), enter_key, KeyWait{12}, extended_key(0x44),
        extended_key(scan::up), char_key(' '), char_key(' '), char_key('>'),
    };
    EXPECT_EQ(items, expected);
}

TEST(KeyScript, EveryNamedKeyHasItsPcCode) {
    struct Case {
        const char* script;
        Key key;
    };
    // A key is a code and a scan number. Keys with a character code have scan 0 here, the others
    // code 0 and their scan number. Function keys count up from F1 at 0x3B, so F10 is 0x3B + 9 =
    // 0x44.
    const Case cases[] = {
        {"<Enter>", {13, 0}},      {"<Esc>", {27, 0}},       {"<Tab>", {9, 0}},        {"<Backspace>", {8, 0}},
        {"<Space>", {32, 0}},      {"<Up>", {0, 0x48}},      {"<Down>", {0, 0x50}},    {"<Left>", {0, 0x4B}},
        {"<Right>", {0, 0x4D}},    {"<Home>", {0, 0x47}},    {"<End>", {0, 0x4F}},     {"<PgUp>", {0, 0x49}},
        {"<PgDn>", {0, 0x51}},     {"<Ins>", {0, 0x52}},     {"<Del>", {0, 0x53}},     {"<F1>", {0, 0x3B}},
        {"<F5>", {0, 0x3F}},       {"<F10>", {0, 0x44}},
    };
    for (const auto& c : cases) {
        const auto items = parse_key_script(c.script);
        // Must stop the test on failure, because the next line reads the first item.
        ASSERT_EQ(items.size(), 1u) << c.script;
        EXPECT_EQ(std::get<Key>(items[0]), c.key) << c.script;
    }
}

TEST(KeyScript, WaitCountsUpToJustBelowTwoToThe64) {
    // This is 2^64 - 1, the largest count that fits; one more is refused in the malformed scripts
    // below.
    EXPECT_EQ(std::get<KeyWait>(parse_key_script("<wait:18446744073709551615>")[0]).checks, UINT64_MAX);
    EXPECT_EQ(std::get<KeyWait>(parse_key_script("<wait:0>")[0]).checks, 0u);
    EXPECT_EQ(std::get<KeyWait>(parse_key_script("<wait:007>")[0]).checks, 7u);
}

TEST(KeyScript, MalformedScriptsSayWhereAndWhy) {
    struct Case {
        const char* script;
        const char* message_part;
    };
    // Offsets count bytes from 0, so the '<' in "ab<Enter" is at 2. The empty name in "<>" is
    // treated as any other unknown name.
    const Case cases[] = {
        {"ab<Enter", "offset 2: '<' without a closing '>'"},
        {"<Return>", "unknown key name <Return>"},
        {"<F11>", "unknown key name <F11>"},
        {"<>", "unknown key name <>"},
        {"<wait:>", "needs decimal digits"},
        {"<wait:-1>", "decimal digits only"},
        {"<wait:1e3>", "decimal digits only"},
        {"<wait:18446744073709551616>", "below 2^64"},
        {"x\ny", "offset 1: character \"\\x0A\""},
        {"caf\xc3\xa9", "offset 3"},
        // A bad name is shown escaped: raw, it could break the line or act on the terminal.
        {"<Ent\x1b[2Jer>", "unknown key name <Ent\\x1B[2Jer>"},
        {"7<En\nter>", "unknown key name <En\\x0Ater>"},
        {"<\xa5>", "unknown key name <\\xA5>"},
    };
    for (const auto& c : cases) {
        try {
            (void)parse_key_script(c.script);
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const KeyScriptError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos)
                << c.script << " -> " << error.what();
            // Searching backwards from position 0 can only match at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(std::string(error.what()).rfind("RETROPC_KEYS: ", 0), 0u) << error.what();
            // Bytes from 0x80 up fail whether char is signed or not: as negative values they miss
            // the lower bound, as positive ones the upper.
            for (const char ch : std::string(error.what())) EXPECT_TRUE(ch >= 0x20 && ch <= 0x7E) << c.script;
        }
    }
}

TEST(KeyScriptText, TypesTheKeyAgainOrSaysItCannot) {
    struct Case {
        Key key;
        std::optional<std::string> text;
    };
    // An empty optional means that no script text types the key. '<' has to be doubled, as a
    // single one would open a name.
    const Case cases[] = {
        {char_key('a'), "a"},
        {Key{'7', 0x08}, "7"},  // the scan code a keyboard sends with it does not matter
        {char_key('<'), "<<"},
        {char_key(' '), "<Space>"},
        {enter_key, "<Enter>"},
        {escape_key, "<Esc>"},
        {backspace_key, "<Backspace>"},
        {tab_key, "<Tab>"},
        {extended_key(scan::up), "<Up>"},
        {extended_key(scan::f1 + 9), "<F10>"},
        {Key{1, 0}, std::nullopt},        // Ctrl+A
        {Key{0x82, 0}, std::nullopt},     // e acute, code page 437
        {extended_key(0x73), std::nullopt},  // Ctrl+Left
    };
    for (const auto& c : cases) {
        EXPECT_EQ(key_script_text(c.key), c.text) << int(c.key.code) << "/" << int(c.key.scan);
        // A key without text has nothing to parse back.
        if (!c.text) continue;
        const auto items = parse_key_script(*c.text);
        ASSERT_EQ(items.size(), 1u) << *c.text;
        const Key typed = std::get<Key>(items[0]);
        // Compares only the code, since the scan number 0x08 given with '7' is not part of the
        // text "7".
        EXPECT_EQ(typed.code, c.key.code) << *c.text;
    }
}

}  // namespace
}  // namespace pc
