// SPDX-License-Identifier: MIT
// Fuzzes the reading of binomap's modulus (`cin >>` into a 16-bit int) against a second
// reading of the same rules written plainly: a token matched by hand, its value kept
// modulo 2^16 all along (the same as gathering in 32 bits and keeping the low 16).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/number_reading.hpp"
#include "fuzz/property.hpp"

namespace {

using console::InputEnd;
using console::NumberStatus;

struct Reading {
    NumberStatus status;
    std::int16_t value = 0;
    std::size_t consumed = 0;
};

bool space(char c) { return std::string_view(" \t\n\r\v\f").find(c) != std::string_view::npos && c != '\0'; }

int digit(char c, int base) {
    const std::string_view digits = "0123456789abcdef";
    const char lower = (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
    const auto at = digits.find(lower);
    return at != std::string_view::npos && static_cast<int>(at) < base && c != '\0' ? static_cast<int>(at) : -1;
}

// The rules: blanks skipped; a sign; "0x" and at least one hex digit, or "0" and octal
// digits, or a decimal digit first. Input that ends inside the number, with more to come,
// is not decided yet.
Reading second_reading(std::string_view text, InputEnd end) {
    const bool more = end == InputEnd::more_may_follow;
    std::size_t start = 0;
    while (start < text.size() && space(text[start])) ++start;
    std::size_t at = start;
    const auto undecided = [&] { return Reading{NumberStatus::need_more, 0, start}; };
    const auto no_number = Reading{NumberStatus::no_number};
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    if (at == text.size()) return more ? undecided() : no_number;
    int base = 10;
    if (text.substr(at, 2) == "0x" || text.substr(at, 2) == "0X") {
        if (at + 2 == text.size()) return more ? undecided() : no_number;
        if (digit(text[at + 2], 16) < 0) return no_number;
        base = 16;
        at += 2;
    } else if (text[at] == '0') {
        if (at + 1 == text.size() && more) return undecided();  // an x may follow
        base = 8;
    } else if (digit(text[at], 10) < 0) {
        return no_number;
    }
    unsigned modulo = 0;
    while (at < text.size() && digit(text[at], base) >= 0) {
        modulo = (modulo * static_cast<unsigned>(base) + static_cast<unsigned>(digit(text[at], base))) % 65536u;
        ++at;
    }
    if (at == text.size() && more) return undecided();
    if (negative) modulo = (65536u - modulo) % 65536u;
    const int value = modulo >= 32768u ? static_cast<int>(modulo) - 65536 : static_cast<int>(modulo);
    return {NumberStatus::read, static_cast<std::int16_t>(value), at};
}

void check(std::string_view text, InputEnd end) {
    const auto got = console::read_int16(text, end);
    const auto expected = second_reading(text, end);
    fuzz::require(got.status == expected.status, "both readings agree on the status");
    fuzz::require(got.consumed <= text.size(), "no more is consumed than there is");
    if (got.status == NumberStatus::no_number) return;  // the stream has failed; nothing more is read
    fuzz::require(got.consumed == expected.consumed, "both readings consume the same");
    if (got.status == NumberStatus::read) fuzz::require(got.value == expected.value, "both readings agree on the value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text, InputEnd::reached);
    check(text, InputEnd::more_may_follow);
    return 0;
}
