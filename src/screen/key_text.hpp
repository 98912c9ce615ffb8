// SPDX-License-Identifier: MIT
// The text `read_key` gives: empty, one character, or code 0 and a scan code. Held in
// place (two bytes and a length) so that an empty key check allocates nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/input/key.hpp"

namespace screen {

class KeyText {
public:
    KeyText() = default;
    explicit KeyText(pc::Key key) {
        if (key.extended()) {
            bytes_[0] = '\0';
            bytes_[1] = static_cast<char>(key.scan);
            size_ = 2;
        } else {
            bytes_[0] = static_cast<char>(key.code);
            size_ = 1;
        }
    }

    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] std::string_view view() const { return {bytes_, size_}; }
    operator std::string_view() const { return view(); }  // NOLINT: a key text is a text

private:
    char bytes_[2] = {};
    std::uint8_t size_ = 0;
};

}  // namespace screen
