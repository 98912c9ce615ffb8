// SPDX-License-Identifier: MIT
// How `cin >>` reads a 16-bit integer from the text a user typed: white space skipped,
// sign, 0x hexadecimal, leading-0 octal or decimal. Pure: bytes in, value and length out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

enum class NumberStatus {
    read,       // a number was read
    no_number,  // no digit where the number should start: the stream fails
    need_more,  // the text ended where more input could still change the result
};

// Whether the text given is all the input there will ever be.
enum class InputEnd { more_may_follow, reached };

struct NumberResult {
    NumberStatus status = NumberStatus::no_number;
    std::int16_t value = 0;     // meaningful for `read` only
    std::size_t consumed = 0;   // bytes taken; for need_more, the white space that can be dropped
};

// Digits are gathered in 32 bits without an overflow check, the sign applied, and the low
// 16 bits kept as a signed value. Reading stops at the first byte that is not part of the
// number; that byte and what follows are left.
[[nodiscard]] NumberResult read_int16(std::string_view text, InputEnd end);

}  // namespace console
