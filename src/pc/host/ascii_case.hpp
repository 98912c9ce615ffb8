// SPDX-License-Identifier: MIT
// Matching names a user types (settings, key names) without regard to ASCII case.
// Locale-independent on purpose: a setting must not mean something else in Turkish.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace pc {

[[nodiscard]] constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

[[nodiscard]] constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
    // Classic algorithms: the WebAssembly build's libc++ has no std::ranges ones yet.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

[[nodiscard]] inline std::string ascii_lowercase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), ascii_lower);
    return out;
}

}  // namespace pc
