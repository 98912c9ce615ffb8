// SPDX-License-Identifier: MIT
// The number notation of `cin >>` for 16-bit integers.
#include "console/number_reading.hpp"

namespace console {
namespace {

bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The digit's value in `base`, or -1 when the byte is no digit of it.
int digit_value(char c, unsigned base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    // The base check rejects 8 and 9 in octal, so "08" reads as 0 and leaves the 8.
    return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

NumberResult failed(std::size_t consumed) { return {NumberStatus::no_number, 0, consumed}; }
NumberResult need_more(std::size_t droppable) { return {NumberStatus::need_more, 0, droppable}; }

}  // namespace

NumberResult read_int16(std::string_view text, InputEnd end) {
    const bool more = end == InputEnd::more_may_follow;
    std::size_t at = 0;
    while (at < text.size() && is_white_space(text[at])) ++at;
    const std::size_t start = at;
    // With more to come, the blanks are reported as droppable; at the end of input there is no
    // number.
    if (at == text.size()) return more ? need_more(at) : failed(at);

    bool negative = false;
    if (text[at] == '+' || text[at] == '-') {
        negative = text[at] == '-';
        ++at;
        if (at == text.size()) return more ? need_more(start) : failed(at);
    }

    unsigned base = 10;
    if (text[at] == '0') {
        // A lone 0 is undecided, since an x could follow; in "0\n" the newline settles it as octal
        // 0.
        if (at + 1 == text.size() && more) return need_more(start);
        if (at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
            if (at + 2 == text.size()) return more ? need_more(start) : failed(at + 2);
            // "0xg" fails with the 0x consumed and the g left; it does not fall back to reading 0.
            if (digit_value(text[at + 2], 16) < 0) return failed(at + 2);
            base = 16;
            at += 2;
        } else {
            base = 8;  // the leading 0 is itself an octal digit
        }
    } else if (digit_value(text[at], 10) < 0) {
        return failed(at);
    }

    std::uint32_t accumulated = 0;
    for (int digit = 0; at < text.size() && (digit = digit_value(text[at], base)) >= 0; ++at) {
        // Unsigned overflow wraps modulo 2^32, a multiple of 2^16, so the low 16 bits stay right
        // however many digits come.
        accumulated = accumulated * base + static_cast<std::uint32_t>(digit);
    }
    // Digits that touch the end of the text may go on in the next piece, so nothing is taken but
    // the white space before start.
    if (at == text.size() && more) return need_more(start);
    if (negative) accumulated = 0u - accumulated;
    // 40000 comes out as -25536 and 65536 as 0; "-1" is 0xFFFFFFFF after the negation, whose low
    // half reads as -1.
    return {NumberStatus::read, static_cast<std::int16_t>(static_cast<std::uint16_t>(accumulated & 0xFFFFu)), at};
}

}  // namespace console
