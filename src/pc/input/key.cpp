// SPDX-License-Identifier: MIT
#include "pc/input/key.hpp"

#include <array>
#include <utility>

namespace pc {
namespace {

// Turns an extended key held with modifiers into the one scan code for the combination: a table
// row covers a run of neighbouring keys, and the key's place in that run is added to the
// modifier's base code.
struct ModifiedKeys {
    std::uint8_t first;
    std::uint8_t count;
    std::uint8_t shift, ctrl, alt;  // the first key's code with each; 0: none
};
constexpr std::array<ModifiedKeys, 7> modified_keys{{
    {scan::f1, 10, 0x54, 0x5E, 0x68},
    {scan::left, 1, 0, 0x73, 0},
    {scan::right, 1, 0, 0x74, 0},
    {scan::end, 1, 0, 0x75, 0},
    {scan::page_down, 1, 0, 0x76, 0},
    {scan::home, 1, 0, 0x77, 0},
    {scan::page_up, 1, 0, 0x84, 0},
}};

}  // namespace

Key with_modifiers(Key key, std::uint8_t modifiers) {
    if (!key.extended() || modifiers == 0) return key;
    for (const auto& entry : modified_keys) {
        if (key.scan < entry.first || key.scan >= entry.first + entry.count) continue;
        const int offset = key.scan - entry.first;
        // Ctrl+F3 has offset 2 and gives 0x5E + 2 = 0x60. A base of 0 passes on to the next
        // modifier, so Ctrl+Alt+Left still gives 0x73.
        for (const auto& [bit, base] :
             {std::pair{modifier::alt, entry.alt}, {modifier::ctrl, entry.ctrl}, {modifier::shift, entry.shift}}) {
            if ((modifiers & bit) != 0 && base != 0) return extended_key(static_cast<std::uint8_t>(base + offset));
        }
    }
    return key;
}

}  // namespace pc
