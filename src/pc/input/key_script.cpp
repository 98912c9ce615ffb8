// SPDX-License-Identifier: MIT
#include "pc/input/key_script.hpp"

#include <array>
#include <string>

#include "pc/host/ascii_case.hpp"
#include "pc/host/printable.hpp"

namespace pc {
namespace {

// Reads a key script into a list of keys and waits, and writes a single key back as script text.
// Both directions use one name table, so a name written for a key parses back to an equal key.
// Parsing goes left to right, hands what stands between angle brackets to a helper, and gives up
// at the first error by throwing with its offset, so a caller gets the whole list or none.
struct NamedKey {
    std::string_view name;
    Key key;
};

constexpr std::array<NamedKey, 25> named_keys{{
    {"Enter", enter_key},
    {"Esc", escape_key},
    {"Tab", tab_key},
    {"Backspace", backspace_key},
    {"Space", char_key(' ')},
    {"Up", extended_key(scan::up)},
    {"Down", extended_key(scan::down)},
    {"Left", extended_key(scan::left)},
    {"Right", extended_key(scan::right)},
    {"Home", extended_key(scan::home)},
    {"End", extended_key(scan::end)},
    {"PgUp", extended_key(scan::page_up)},
    {"PgDn", extended_key(scan::page_down)},
    {"Ins", extended_key(scan::insert)},
    {"Del", extended_key(scan::del)},
    {"F1", extended_key(scan::f1 + 0)},
    {"F2", extended_key(scan::f1 + 1)},
    {"F3", extended_key(scan::f1 + 2)},
    {"F4", extended_key(scan::f1 + 3)},
    {"F5", extended_key(scan::f1 + 4)},
    {"F6", extended_key(scan::f1 + 5)},
    {"F7", extended_key(scan::f1 + 6)},
    {"F8", extended_key(scan::f1 + 7)},
    {"F9", extended_key(scan::f1 + 8)},
    {"F10", extended_key(scan::f1 + 9)},
}};

[[noreturn]] void fail(std::size_t offset, const std::string& why) {
    throw KeyScriptError("RETROPC_KEYS: at offset " + std::to_string(offset) + ": " + why);
}

std::string quoted(std::string_view text) { return "\"" + printable(text) + "\""; }

std::uint64_t parse_wait_count(std::string_view digits, std::size_t offset) {
    if (digits.empty()) fail(offset, "<wait:N> needs decimal digits");
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') fail(offset, "<wait:N> takes decimal digits only, not " + quoted(digits));
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before the multiplication, which would wrap silently. With 1844674407370955161
        // read so far, a next digit of 5 gives exactly 2^64 - 1 and passes, while 6 is refused.
        if (value > (UINT64_MAX - digit) / 10) fail(offset, "<wait:N> count must be below 2^64");
        value = value * 10 + digit;
    }
    return value;
}

// The wait prefix is tried before the names. A body shorter than the prefix is compared whole,
// since substr stops at the end, and <wait:> leaves no digits, which the count parser refuses.
ScriptItem parse_bracket(std::string_view body, std::size_t offset) {
    constexpr std::string_view wait_prefix = "wait:";
    if (equal_ignoring_case(body.substr(0, wait_prefix.size()), wait_prefix)) {
        return KeyWait{parse_wait_count(body.substr(wait_prefix.size()), offset)};
    }
    for (const auto& named : named_keys) {
        if (equal_ignoring_case(named.name, body)) return named.key;
    }
    fail(offset, "unknown key name <" + printable(body) +
                     ">; names are Enter, Esc, Tab, Backspace, Space, Up, Down, Left, Right, Home, End, "
                     "PgUp, PgDn, Ins, Del, F1-F10, wait:N; write << for a literal <");
}

}  // namespace

std::vector<ScriptItem> parse_key_script(std::string_view script) {
    std::vector<ScriptItem> items;
    std::size_t i = 0;
    while (i < script.size()) {
        const char c = script[i];
        if (c == '<') {
            // The doubled form has to be tested before the search for a closing bracket: <<Enter>
            // is a literal < followed by the characters Enter>.
            if (i + 1 < script.size() && script[i + 1] == '<') {
                items.emplace_back(char_key('<'));
                i += 2;
                continue;
            }
            const auto close = script.find('>', i + 1);
            if (close == std::string_view::npos) fail(i, "'<' without a closing '>' (write << for a literal <)");
            items.push_back(parse_bracket(script.substr(i + 1, close - i - 1), i));
            i = close + 1;
            continue;
        }
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned, they fail the second.
        if (c < 0x20 || c > 0x7E) {
            fail(i, "character " + quoted(script.substr(i, 1)) +
                        " cannot be typed as it stands; use a named key such as <Enter> or <Tab>");
        }
        items.emplace_back(char_key(c));
        ++i;
    }
    return items;
}

// The literal < goes first because it also lies in the printable range below. Space is kept out of
// that range, so it comes out as <Space>. A key outside both the range and the table, such as
// Ctrl+F3, gives nothing.
std::optional<std::string> key_script_text(Key key) {
    if (key == char_key('<')) return "<<";
    if (!key.extended() && key.code > 0x20 && key.code <= 0x7E) return std::string(1, static_cast<char>(key.code));
    for (const auto& named : named_keys) {
        // A character key is the same whatever scan code came with it.
        if (named.key.extended() ? named.key == key : named.key.code == key.code) {
            return "<" + std::string(named.name) + ">";
        }
    }
    return std::nullopt;
}

}  // namespace pc
