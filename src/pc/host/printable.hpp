// SPDX-License-Identifier: MIT
// Outside text (a setting, a key name, an argument) made fit for a one-line message:
// control and non-ASCII bytes become \xHH, so the text can neither break the line nor
// act on the terminal.
#pragma once

#include <string>
#include <string_view>

namespace pc {

[[nodiscard]] inline std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += c;
        } else {
            constexpr std::string_view hex = "0123456789ABCDEF";
            out += "\\x";
            out += hex[static_cast<unsigned char>(c) >> 4];
            out += hex[static_cast<unsigned char>(c) & 15];
        }
    }
    return out;
}

}  // namespace pc
