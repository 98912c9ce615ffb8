// SPDX-License-Identifier: MIT
// Key-down and text-input events of the window as PC keys. Characters come only from
// text input, so the keyboard layout, Shift and AltGr are the system's business.
#include "pc/backends/window/window_keys.hpp"

#include <algorithm>
#include <array>

#include "pc/video/code_page_437.hpp"

namespace pc {
namespace {

// Keys that type no text and have a PC scan code.
struct ExtendedKey {
    SDL_Keycode sdl;
    std::uint8_t scan;
};

// Both tables hold exactly ten entries because find_scan takes an array of that size; adding a key
// to one alone means changing its parameter too.
constexpr std::array<ExtendedKey, 10> navigation_keys{{
    {SDLK_UP, scan::up},
    {SDLK_DOWN, scan::down},
    {SDLK_LEFT, scan::left},
    {SDLK_RIGHT, scan::right},
    {SDLK_HOME, scan::home},
    {SDLK_END, scan::end},
    {SDLK_PAGEUP, scan::page_up},
    {SDLK_PAGEDOWN, scan::page_down},
    {SDLK_INSERT, scan::insert},
    {SDLK_DELETE, scan::del},
}};

// With Num Lock off the keypad is a second set of navigation keys; with it on, digits
// arrive as text.
constexpr std::array<ExtendedKey, 10> keypad_navigation_keys{{
    {SDLK_KP_8, scan::up},
    {SDLK_KP_2, scan::down},
    {SDLK_KP_4, scan::left},
    {SDLK_KP_6, scan::right},
    {SDLK_KP_7, scan::home},
    {SDLK_KP_1, scan::end},
    {SDLK_KP_9, scan::page_up},
    {SDLK_KP_3, scan::page_down},
    {SDLK_KP_0, scan::insert},
    {SDLK_KP_PERIOD, scan::del},
}};

KeyDown pc_key(Key key) { return {KeyDownAction::key, key}; }

std::optional<std::uint8_t> find_scan(const std::array<ExtendedKey, 10>& table, SDL_Keycode key) {
    const auto* found = std::find_if(table.begin(), table.end(), [key](const ExtendedKey& e) { return e.sdl == key; });
    if (found == table.end()) return std::nullopt;
    return found->scan;
}

bool is_enter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

// One UTF-8 sequence starting at `at`; nothing (and one byte consumed) when malformed.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& at) {
    // Stepping past the lead byte before any check guarantees progress on every failure, which
    // map_text_input's loop relies on to end. The caller must pass `at` below text.size().
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    // Continuation bytes, the lead byte's payload mask and the smallest value not overlong.
    struct Form {
        unsigned char tag_mask, tag;
        int length;
        char32_t minimum;
    };
    // For lead 0xC3, 0xC3 & 0xE0 is 0xC0, so the first form applies with one continuation byte. A
    // stray continuation byte such as 0xA9 fits no form and is rejected.
    constexpr std::array<Form, 3> forms{{{0xE0, 0xC0, 1, 0x80}, {0xF0, 0xE0, 2, 0x800}, {0xF8, 0xF0, 3, 0x10000}}};
    const auto* form = std::find_if(forms.begin(), forms.end(), [lead](const Form& f) { return (lead & f.tag_mask) == f.tag; });
    if (form == forms.end()) return std::nullopt;
    const int length = form->length;
    const char32_t minimum = form->minimum;
    // Clearing the tag leaves the payload: 0xC3 gives 3, and a following 0xA9 then makes (3 << 6)
    // | 0x29 = 0xE9.
    char32_t value = lead & static_cast<unsigned char>(~form->tag_mask);
    if (text.size() - at < static_cast<std::size_t>(length)) return std::nullopt;
    for (int i = 0; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        // `at` still stands just after the lead, so the byte that broke the sequence is decoded
        // afresh and a valid character there is not lost.
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3Fu);
    }
    // Moved before the range check, so an overlong form, a surrogate or a value above 0x10FFFF is
    // skipped whole. C0 80, for one, decodes to 0, below the minimum 0x80.
    at += static_cast<std::size_t>(length);
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return value;
}

}  // namespace

// The tests run from special to general and the first match wins, so their order is part of the
// mapping.
KeyDown map_key_down(SDL_Keycode key, std::uint16_t modifiers) {
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool num_lock = (modifiers & KMOD_NUM) != 0;

    if (is_enter(key)) return alt ? KeyDown{KeyDownAction::toggle_full_screen, {}} : pc_key(enter_key);
    if (key == SDLK_PRINTSCREEN) return {KeyDownAction::print_screen, {}};
    // Must come before the plain F12 test, which ignores modifiers and would turn Ctrl+F12 into a
    // recording toggle.
    if (ctrl && key == SDLK_F11) return {KeyDownAction::pace_slower, {}};
    if (ctrl && key == SDLK_F12) return {KeyDownAction::pace_faster, {}};
    if (key == SDLK_F12) return {KeyDownAction::toggle_recording, {}};
    if (key == SDLK_PAUSE) return {KeyDownAction::pause, {}};
    if (key == SDLK_ESCAPE) return pc_key(escape_key);
    if (key == SDLK_BACKSPACE) return pc_key(backspace_key);
    if (key == SDLK_TAB) return pc_key(shift ? extended_key(scan::shift_tab) : tab_key);
    // Only the extended keys below carry these bits; Enter, Esc, Backspace and Tab have already
    // returned.
    const auto held = static_cast<std::uint8_t>((shift ? modifier::shift : 0) | (alt ? modifier::alt : 0) |
                                                (ctrl ? modifier::ctrl : 0));
    const auto extended = [held](std::uint8_t scan_code) { return pc_key(with_modifiers(extended_key(scan_code), held)); };
    // SDL numbers F1 to F10 consecutively, so the distance from F1 carries over: F3 gives scan::f1
    // + 2.
    if (key >= SDLK_F1 && key <= SDLK_F10) return extended(static_cast<std::uint8_t>(scan::f1 + (key - SDLK_F1)));
    if (auto scan_code = find_scan(navigation_keys, key)) return extended(*scan_code);
    if (!num_lock) {
        if (auto scan_code = find_scan(keypad_navigation_keys, key)) return extended(*scan_code);
    }
    // Ctrl with AltGr (seen as Ctrl+Alt on some systems) types a character instead.
    if (ctrl && !alt) {
        // Ctrl+A becomes byte 1 and Ctrl+Z byte 26, with scan code 0.
        if (key >= SDLK_a && key <= SDLK_z) return pc_key(Key{static_cast<std::uint8_t>(key - SDLK_a + 1), 0});
        if (key == SDLK_2) return pc_key(byte_key(0));
    }
    // The default action is ignored, so a plain letter yields nothing here and arrives through
    // map_text_input instead.
    return {};
}

bool is_modifier_key(SDL_Keycode key) {
    // Left and right keys have separate keycodes, so each is listed; the KMOD_* masks cannot be
    // compared with a keycode.
    constexpr std::array<SDL_Keycode, 12> modifiers{{SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT,
                                                     SDLK_RALT, SDLK_LGUI, SDLK_RGUI, SDLK_MODE, SDLK_CAPSLOCK,
                                                     SDLK_NUMLOCKCLEAR, SDLK_SCROLLLOCK}};
    return std::find(modifiers.begin(), modifiers.end(), key) != modifiers.end();
}

std::vector<Key> map_text_input(std::string_view utf8) {
    std::vector<Key> keys;
    // No increment here: decode_utf8 moves `at` itself. The bytes C3 A9 become U+00E9, which code
    // page 437 holds as 0x82, giving one key.
    for (std::size_t at = 0; at < utf8.size();) {
        const auto character = decode_utf8(utf8, at);
        if (!character) continue;
        if (const auto byte = cp437_from_unicode(*character)) keys.push_back(Key{*byte, 0});
    }
    return keys;
}

}  // namespace pc
