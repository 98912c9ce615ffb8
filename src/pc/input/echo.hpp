// SPDX-License-Identifier: MIT
// How typed text is echoed: control characters as ^X (DEL as ^?), never raw, so that a
// typed escape sequence cannot act on the terminal. Everything else stands as typed.
#pragma once

#include <string>
#include <string_view>

namespace pc {

[[nodiscard]] inline std::string echo_form(std::string_view typed) {
    std::string shown;
    shown.reserve(typed.size());
    for (const char c : typed) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            shown += '^';
            shown += static_cast<char>(byte ^ 0x40);
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace pc
