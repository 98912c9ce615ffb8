// SPDX-License-Identifier: MIT
// Fuzzes input_number's number grammar against strtod: a line is a number exactly when,
// blanks trimmed and a D exponent read as E, it is made of number characters only and
// strtod takes all of it; the value is strtod's, rounded to single (infinite: overflow).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/property.hpp"
#include "screen/number_input.hpp"

namespace {

using screen::NumberVerdict;

bool blank(char c) { return c == ' ' || c == '\t'; }

struct Expected {
    NumberVerdict verdict;
    float value = 0.0f;
};

Expected by_strtod(std::string_view line) {
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    if (line.empty()) return {NumberVerdict::number, 0.0f};
    std::string token(line);
    for (char& c : token) {
        if (std::string_view("0123456789+-.eEdD").find(c) == std::string_view::npos || c == '\0') {
            return {NumberVerdict::redo};
        }
        if (c == 'd' || c == 'D') c = 'e';
    }
    char* end = nullptr;
    const double nearest = std::strtod(token.c_str(), &end);
    if (end != token.c_str() + token.size()) return {NumberVerdict::redo};
    const auto single = static_cast<float>(nearest);
    if (std::isinf(single)) return {NumberVerdict::overflow};
    return {NumberVerdict::number, single};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto answer = screen::read_number_line(line);
    const auto expected = by_strtod(line);
    fuzz::require(answer.verdict == expected.verdict, "the grammar accepts what strtod accepts");
    if (answer.verdict == NumberVerdict::number) {
        fuzz::require(std::signbit(answer.value) == std::signbit(expected.value) && answer.value == expected.value,
                      "the value is strtod's, rounded to single");
    }
    return 0;
}
