// SPDX-License-Identifier: MIT
// RETROPC_KEYS scripts: typed characters, named keys, `<<` and `<wait:N>`.
// Parsing only; when the keys are released is the keyboard's business.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pc/input/key.hpp"

namespace pc {

// Holds the keys after it back until N more empty non-waiting key checks were made.
struct KeyWait {
    std::uint64_t checks = 0;
    friend bool operator==(const KeyWait&, const KeyWait&) = default;
};

using ScriptItem = std::variant<Key, KeyWait>;

class KeyScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws KeyScriptError with the offending offset and the reason.
[[nodiscard]] std::vector<ScriptItem> parse_key_script(std::string_view script);

// How a script types `key`: the character, `<<`, or its name (`<Enter>`); nothing for a
// key a script cannot type.
[[nodiscard]] std::optional<std::string> key_script_text(Key key);

}  // namespace pc
