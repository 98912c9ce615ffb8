// SPDX-License-Identifier: MIT
// How the window's keyboard events become PC keys: key-down events for the keys that
// type no text, text input for characters (mapped to code page 437). No SDL state here.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pc/input/key.hpp"

namespace pc {

enum class KeyDownAction {
    ignored,             // types text, or is a key the PC does not have
    key,                 // a PC key
    toggle_full_screen,  // Alt+Enter: the platform's own
    print_screen,        // a snapshot; never reaches the keyboard queue
    toggle_recording,    // F12: a recording starts or stops; never a PC key
    pause,               // the PC stands still until the next key, which is not delivered
    pace_slower,         // Ctrl+F11: the next slower pace; never a PC key
    pace_faster,         // Ctrl+F12: the next faster pace; never a PC key
};

struct KeyDown {
    KeyDownAction action = KeyDownAction::ignored;
    Key key{};
    friend bool operator==(const KeyDown&, const KeyDown&) = default;
};

// A key-down event: extended keys, Enter, Esc, Tab, Backspace and Ctrl+letter.
// `modifiers` is SDL's KMOD_* state at the time.
[[nodiscard]] KeyDown map_key_down(SDL_Keycode key, std::uint16_t modifiers);

// Shift, Ctrl, Alt, the logo keys and the locks: held with another key, they do not end a
// pause on their own.
[[nodiscard]] bool is_modifier_key(SDL_Keycode key);

// A text-input event (UTF-8): one key per character that code page 437 has; the rest,
// and malformed bytes, are dropped.
[[nodiscard]] std::vector<Key> map_text_input(std::string_view utf8);


}  // namespace pc
