// SPDX-License-Identifier: MIT
// A PC key: an ASCII character, or code 0 and a scan code for an extended key.
#pragma once

#include <cstdint>

namespace pc {

struct Key {
    std::uint8_t code = 0;  // the character; 0 for an extended key
    std::uint8_t scan = 0;  // the scan code of an extended key
    // Read from a pipe or a file, not typed by a person or a script: never echoed, as DOS
    // did not echo redirected input. Not part of what the key is.
    bool piped = false;

    [[nodiscard]] bool extended() const { return code == 0; }
    friend bool operator==(const Key& a, const Key& b) { return a.code == b.code && a.scan == b.scan; }
};

namespace scan {
inline constexpr std::uint8_t f1 = 0x3B;  // F1..F10 follow one by one
inline constexpr std::uint8_t home = 0x47;
inline constexpr std::uint8_t up = 0x48;
inline constexpr std::uint8_t page_up = 0x49;
inline constexpr std::uint8_t left = 0x4B;
inline constexpr std::uint8_t right = 0x4D;
inline constexpr std::uint8_t end = 0x4F;
inline constexpr std::uint8_t down = 0x50;
inline constexpr std::uint8_t page_down = 0x51;
inline constexpr std::uint8_t insert = 0x52;
inline constexpr std::uint8_t del = 0x53;
inline constexpr std::uint8_t ctrl_at = 0x03;  // Ctrl+2 gives character 0, seen as extended
inline constexpr std::uint8_t shift_tab = 0x0F;
}  // namespace scan

// Modifier keys held with a key, as bits (the same bits xterm counts in its sequences).
namespace modifier {
inline constexpr std::uint8_t shift = 1;
inline constexpr std::uint8_t alt = 2;
inline constexpr std::uint8_t ctrl = 4;
}  // namespace modifier

// What the PC's keyboard gives for an extended key held with `modifiers`: Shift, Ctrl and
// Alt with F1-F10, Ctrl with Left, Right, End, PgDn, Home and PgUp. The BIOS looks at Alt
// first, then Ctrl, then Shift; where the PC had no code, the plain key. One table for
// every source of keys.
[[nodiscard]] Key with_modifiers(Key key, std::uint8_t modifiers);

[[nodiscard]] constexpr Key char_key(char c) { return Key{static_cast<std::uint8_t>(c), 0}; }
[[nodiscard]] constexpr Key extended_key(std::uint8_t scan_code) { return Key{0, scan_code}; }
// A byte typed on the keyboard; NUL is Ctrl+2, which the PC reports as an extended key.
[[nodiscard]] constexpr Key byte_key(std::uint8_t byte) {
    return byte == 0 ? extended_key(scan::ctrl_at) : Key{byte, 0};
}

inline constexpr Key enter_key{13, 0};
inline constexpr Key escape_key{27, 0};
inline constexpr Key tab_key{9, 0};
inline constexpr Key backspace_key{8, 0};

}  // namespace pc
