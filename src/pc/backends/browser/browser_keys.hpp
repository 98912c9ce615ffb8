// SPDX-License-Identifier: MIT
// How keys typed on the page become PC keys: a keydown event's `key` value (a named key
// such as "ArrowUp", or the character typed) and its modifiers. Pure, with no emscripten,
// so that it is tested natively; the one place to change when key tables move.
#pragma once

#include <string_view>

#include "pc/input/key.hpp"

namespace pc {

struct BrowserModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

enum class BrowserKeyAction {
    ignored,             // a modifier, a key the PC lacks, or the browser's own (F11, Meta+...)
    key,                 // a PC key
    toggle_full_screen,  // Alt+Enter: the platform's own
    pace_slower,         // Ctrl+F11: the next slower pace; never a PC key
    pace_faster,         // Ctrl+F12: the next faster pace; never a PC key
    pause,               // Pause: the PC stands still until the next key
};

struct BrowserKey {
    BrowserKeyAction action = BrowserKeyAction::ignored;
    Key key{};
    friend bool operator==(const BrowserKey&, const BrowserKey&) = default;
};

// `key` is KeyboardEvent.key in UTF-8.
[[nodiscard]] BrowserKey map_browser_key(std::string_view key, BrowserModifiers modifiers);

}  // namespace pc
