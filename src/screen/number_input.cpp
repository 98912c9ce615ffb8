// SPDX-License-Identifier: MIT
// The number grammar, its conversion through double to single, and line editing.
#include "screen/number_input.hpp"

#include <cmath>
#include <cstdlib>

namespace screen {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Gives 0 when `from` is at or past the end, so callers may pass an index just beyond a sign,
// point or exponent letter.
std::size_t count_digits(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && is_digit(text[end])) ++end;
    return end - from;
}

}  // namespace

// One pass with `at` as the length matched so far: "-1.5e3x" takes it through 1, 2 and 4 to 6, and
// the "x" is left for the caller to judge.
std::optional<std::size_t> decimal_length(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t whole = count_digits(text, at);
    at += whole;
    std::size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        fraction = count_digits(text, at + 1);
        at += 1 + fraction;
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, while "", "+" and "."
    // fail here.
    if (whole + fraction == 0) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E' || text[at] == 'd' || text[at] == 'D')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const std::size_t digits = count_digits(text, exponent);
        // An exponent letter without digits fails the whole token, so "1e" is refused rather than
        // read as 1.
        if (digits == 0) return std::nullopt;
        at = exponent + digits;
    }
    return at;
}

NumberAnswer read_number_line(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && is_blank(line[start])) ++start;
    // Must come before `decimal_length`, which refuses empty text and would turn a blank line into
    // a redo.
    if (start == line.size()) return {NumberVerdict::number, 0.0f};
    const auto length = decimal_length(line.substr(start));
    if (!length) return {NumberVerdict::redo, 0.0f};
    // Only blanks may follow the token: "12 34" matches 2 characters, then the "3" makes it a
    // redo.
    for (std::size_t i = start + *length; i < line.size(); ++i) {
        if (!is_blank(line[i])) return {NumberVerdict::redo, 0.0f};
    }
    // strtod rounds correctly to the nearest double; a D exponent reads as E.
    std::string token(line.substr(start, *length));
    for (char& c : token) {
        if (c == 'd' || c == 'D') c = 'e';
    }
    // strtod alone would also take "inf", "nan" and hexadecimal; the checks above have already
    // turned those away.
    const double nearest = std::strtod(token.c_str(), nullptr);
    const auto single = static_cast<float>(nearest);
    // Tested after narrowing, so it catches both 1e39, finite as a double but infinite as a
    // single, and 1e999, infinite already.
    if (std::isinf(single)) return {NumberVerdict::overflow, 0.0f};
    return {NumberVerdict::number, single};
}

// Each branch keeps `cursor_` between 0 and `text_.size()`, which the erase and insert calls rely
// on.
LineEditor::Outcome LineEditor::apply(pc::Key key) {
    // Handled first and always returned from, so an extended key never reaches the insertion
    // below.
    if (key.extended()) {
        switch (key.scan) {
        case pc::scan::left:
            if (cursor_ > 0) --cursor_;
            break;
        case pc::scan::right:
            if (cursor_ < text_.size()) ++cursor_;
            break;
        case pc::scan::home:
            cursor_ = 0;
            break;
        case pc::scan::end:
            cursor_ = text_.size();
            break;
        case pc::scan::del:
            if (cursor_ < text_.size()) text_.erase(cursor_, 1);
            break;
        default:
            break;
        }
        return Outcome::editing;
    }
    if (key == pc::enter_key) return Outcome::entered;
    if (key == pc::backspace_key) {
        // Steps back before erasing: in "123" with the cursor at 2, the "2" goes and the cursor
        // ends at 1.
        if (cursor_ > 0) text_.erase(--cursor_, 1);
    } else if (key == pc::escape_key) {
        text_.clear();
        cursor_ = 0;
    } else if (text_.size() < max_length) {
        // At `max_length` further characters are dropped, while editing keys and Enter still work.
        text_.insert(cursor_++, 1, static_cast<char>(key.code));
    }
    return Outcome::editing;
}

}  // namespace screen
