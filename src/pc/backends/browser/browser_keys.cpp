// SPDX-License-Identifier: MIT
// Keydown events of the page as PC keys. Characters come from the event's `key`, which
// is what the keyboard layout typed (Shift and AltGr included), mapped to code page 437.
#include "pc/backends/browser/browser_keys.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "pc/video/code_page_437.hpp"

namespace pc {
namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};

// Keys that type no character. "Up", "Esc" and "Del" are older browsers' names. The
// keypad without Num Lock gives the navigation keys' names itself.
constexpr std::array<NamedKey, 18> named_keys{{
    {"Escape", escape_key},
    {"Esc", escape_key},
    {"Backspace", backspace_key},
    {"ArrowUp", extended_key(scan::up)},
    {"Up", extended_key(scan::up)},
    {"ArrowDown", extended_key(scan::down)},
    {"Down", extended_key(scan::down)},
    {"ArrowLeft", extended_key(scan::left)},
    {"Left", extended_key(scan::left)},
    {"ArrowRight", extended_key(scan::right)},
    {"Right", extended_key(scan::right)},
    {"Home", extended_key(scan::home)},
    {"End", extended_key(scan::end)},
    {"PageUp", extended_key(scan::page_up)},
    {"PageDown", extended_key(scan::page_down)},
    {"Insert", extended_key(scan::insert)},
    {"Delete", extended_key(scan::del)},
    {"Del", extended_key(scan::del)},
}};

// "F1" to "F10", the PC's function keys; F11 and F12 stay the browser's.
std::optional<Key> function_key(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return std::nullopt;
    int number = 0;
    for (const char c : key.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number < 1 || number > 10 || key[1] == '0') return std::nullopt;
    return extended_key(static_cast<std::uint8_t>(scan::f1 + number - 1));
}

BrowserKey pc_key(Key key) { return {BrowserKeyAction::key, key}; }

// The one character `text` holds, when it holds exactly one; the browser's strings are
// valid UTF-8, so a malformed one is simply not a character.
std::optional<char32_t> single_character(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || text.size() != length) return std::nullopt;
    if (length == 1) return lead;
    char32_t value = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3Fu);
    }
    return value;
}

std::optional<Key> control_key(std::string_view key) {
    if (key.size() != 1) return std::nullopt;
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return Key{static_cast<std::uint8_t>(c - 'a' + 1), 0};
    if (c >= 'A' && c <= 'Z') return Key{static_cast<std::uint8_t>(c - 'A' + 1), 0};
    if (c == '2' || c == '@') return byte_key(0);
    return std::nullopt;
}

}  // namespace

BrowserKey map_browser_key(std::string_view key, BrowserModifiers modifiers) {
    if (modifiers.meta) return {};  // the system's and the browser's shortcuts
    if (key == "Pause") return {BrowserKeyAction::pause, {}};
    if (key == "Enter") return modifiers.alt ? BrowserKey{BrowserKeyAction::toggle_full_screen, {}} : pc_key(enter_key);
    // F11 and F12 alone stay the browser's; with Ctrl they are the platform's pace keys.
    if (modifiers.ctrl && key == "F11") return {BrowserKeyAction::pace_slower, {}};
    if (modifiers.ctrl && key == "F12") return {BrowserKeyAction::pace_faster, {}};
    if (key == "Tab") return pc_key(modifiers.shift ? extended_key(scan::shift_tab) : tab_key);
    const auto* named = std::find_if(named_keys.begin(), named_keys.end(), [key](const NamedKey& n) { return n.name == key; });
    const std::optional<Key> extended = named != named_keys.end() ? std::optional<Key>(named->key) : function_key(key);
    if (extended) {
        const auto held = static_cast<std::uint8_t>((modifiers.shift ? modifier::shift : 0) |
                                                    (modifiers.alt ? modifier::alt : 0) |
                                                    (modifiers.ctrl ? modifier::ctrl : 0));
        return pc_key(with_modifiers(*extended, held));  // the PC's one table: Ctrl+Left is 0x73 here too
    }
    // Ctrl with Alt is AltGr on some systems, and types the character the layout gives.
    if (modifiers.ctrl && !modifiers.alt) {
        if (const auto control = control_key(key)) return pc_key(*control);
        return {};
    }
    const auto character = single_character(key);
    if (!character) return {};
    if (const auto byte = cp437_from_unicode(*character)) return pc_key(Key{*byte, 0});
    return {};
}

}  // namespace pc
