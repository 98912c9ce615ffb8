// SPDX-License-Identifier: MIT
// What `input_number` makes of a typed line, and the editing of that line. Pure: no
// screen and no keyboard here, so both can be checked key by key.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pc/input/key.hpp"

namespace screen {

enum class NumberVerdict { number, redo, overflow };

struct NumberAnswer {
    NumberVerdict verdict = NumberVerdict::redo;
    float value = 0.0f;  // meaningful only for `number`
};

// The decimal number standing alone in `line` (blanks around it allowed): optional sign,
// digits with an optional point, an optional exponent (e or d, optional sign, digits).
// Nothing but blanks is 0. Read as the nearest double, then rounded to single.
[[nodiscard]] NumberAnswer read_number_line(std::string_view line);

// The number token at the start of `text` (no blanks skipped), or nothing.
[[nodiscard]] std::optional<std::size_t> decimal_length(std::string_view text);

// One line being typed: insert at the cursor, Backspace, Del, Left, Right, Home, End, and
// Esc to clear it. Other extended keys are ignored.
class LineEditor {
public:
    static constexpr std::size_t max_length = 255;

    enum class Outcome { editing, entered };
    Outcome apply(pc::Key key);

    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] std::size_t cursor() const { return cursor_; }

private:
    std::string text_;
    std::size_t cursor_ = 0;
};


}  // namespace screen
