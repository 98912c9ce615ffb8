// SPDX-License-Identifier: MIT
// Code page 437, the PC's character set, and Unicode: for text cells shown by a terminal
// and for characters typed into a window. The table only; no fonts here.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

// The character a code page 437 byte shows (0 shows as a blank).
[[nodiscard]] char32_t unicode_from_cp437(std::uint8_t code);
// The code page 437 byte showing this character, for printable characters only.
[[nodiscard]] std::optional<std::uint8_t> cp437_from_unicode(char32_t character);

}  // namespace pc
