// SPDX-License-Identifier: MIT
// The modulus notation: every form a user might type, and what is left unread after it.
#include "console/number_reading.hpp"

#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"

namespace console {
namespace {

// Checks read_int16 both on finished input and on input that may go on. The parameterised rows fix
// the status, value and unread rest once the end is reached; the later tests cover when more text
// is asked for and how a very long number wraps. A result reports through consumed how much of the
// given text is used up.
struct ReadCase {
    std::string text;
    NumberStatus status;
    std::int16_t value;   // checked when read
    std::string rest;     // what stays for the next read
};

// GoogleTest prints the parameter through this operator. PrintToString escapes control characters,
// which keeps rows with newlines or a NUL legible.
std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << testing::PrintToString(c.text); }

class WholeInput : public testing::TestWithParam<ReadCase> {};

TEST_P(WholeInput, ReadsTheNumberAndLeavesTheRest) {
    const ReadCase& c = GetParam();
    // With the end reached, 12 without a newline is a finished number; under more_may_follow such
    // digits ask for more.
    const NumberResult result = read_int16(c.text, InputEnd::reached);
    ASSERT_EQ(result.status, c.status);
    // Rows with no_number hold 0 and an empty rest only to fill the fields; neither is compared.
    if (c.status == NumberStatus::read) {
        EXPECT_EQ(result.value, c.value);
        EXPECT_EQ(c.text.substr(result.consumed), c.rest);
    }
}

// 70000 - 65536 gives 4464, and 99999999999 leaves 0x4876E7FF after the 32-bit wrap, whose low
// half 0xE7FF is -6145 as a signed value. A leading 0 means octal, so 09 stops before the 9 and
// reads 0. The literals with \0 and \xff are split before the 5 because the escape would otherwise
// absorb that digit.
const ReadCase read_cases[] = {
    {"012\n", NumberStatus::read, 10, "\n"},
    {"0x1A\n", NumberStatus::read, 26, "\n"},
    {"0X1f\n", NumberStatus::read, 31, "\n"},
    {"0xFFFF\n", NumberStatus::read, -1, "\n"},
    {"0x12345\n", NumberStatus::read, 0x2345, "\n"},
    {"09\n", NumberStatus::read, 0, "9\n"},
    {"08\n", NumberStatus::read, 0, "8\n"},
    {"0777\n", NumberStatus::read, 511, "\n"},
    {"0\n", NumberStatus::read, 0, "\n"},
    {"0", NumberStatus::read, 0, ""},
    {"0z\n", NumberStatus::read, 0, "z\n"},
    {"-3\n", NumberStatus::read, -3, "\n"},
    {"+5\n", NumberStatus::read, 5, "\n"},
    {"-0x10\n", NumberStatus::read, -16, "\n"},
    {"70000\n", NumberStatus::read, 4464, "\n"},
    {"32768\n", NumberStatus::read, -32768, "\n"},
    {"65535\n", NumberStatus::read, -1, "\n"},
    {"7abc\n", NumberStatus::read, 7, "abc\n"},
    {"5 x\n", NumberStatus::read, 5, " x\n"},
    {"\n\n \t\r\n  42\n", NumberStatus::read, 42, "\n"},
    {"12", NumberStatus::read, 12, ""},
    // Past 32 bits the accumulator wraps, then the low 16 bits are kept.
    {"4294967301\n", NumberStatus::read, 5, "\n"},
    {"-4294967297\n", NumberStatus::read, -1, "\n"},
    {"99999999999\n", NumberStatus::read, -6145, "\n"},
    {"abc\n", NumberStatus::no_number, 0, ""},
    {"", NumberStatus::no_number, 0, ""},
    {"   \n\n", NumberStatus::no_number, 0, ""},
    {"0x\n", NumberStatus::no_number, 0, ""},
    {"0x", NumberStatus::no_number, 0, ""},
    {"0xg\n", NumberStatus::no_number, 0, ""},
    {"-\n", NumberStatus::no_number, 0, ""},
    {"- 5\n", NumberStatus::no_number, 0, ""},
    {"--5\n", NumberStatus::no_number, 0, ""},
    {"+\n", NumberStatus::no_number, 0, ""},
    {std::string("\0" "5\n", 3), NumberStatus::no_number, 0, ""},
    {"\xff" "5\n", NumberStatus::no_number, 0, ""},
};
// Test names come from the row's text and must be unique within the suite, so a text can appear in
// the table only once.
INSTANTIATE_TEST_SUITE_P(Modulus, WholeInput, testing::ValuesIn(read_cases),
                         [](const auto& param_info) { return "typed_" + test_support::bytes_name(param_info.param.text); });

TEST(NumberReading, AskForMoreWhereTheNextLineCouldStillChangeTheResult) {
    struct Case {
        std::string text;
        std::size_t droppable;
    };
    for (const Case& c : {Case{"", 0}, Case{" \t\n\n", 4}, Case{"  12", 2}, Case{"-", 0}, Case{" 0", 1}, Case{"0x", 0}}) {
        const NumberResult result = read_int16(c.text, InputEnd::more_may_follow);
        EXPECT_EQ(result.status, NumberStatus::need_more) << '"' << c.text << '"';
        // Here consumed counts just the leading blanks: 2 of the 4 characters in "  12", since the
        // next text could still extend the digits.
        EXPECT_EQ(result.consumed, c.droppable) << '"' << c.text << '"';
    }
    // A terminated number needs nothing more.
    EXPECT_EQ(read_int16("12\n", InputEnd::more_may_follow).status, NumberStatus::read);
    EXPECT_EQ(read_int16("x", InputEnd::more_may_follow).status, NumberStatus::no_number);
}

TEST(NumberReading, AMegabyteOfDigitsIsOneNumber) {
    const std::string digits(std::size_t(1) << 20, '7');
    const NumberResult result = read_int16(digits + "\n", InputEnd::reached);
    ASSERT_EQ(result.status, NumberStatus::read);
    EXPECT_EQ(result.consumed, digits.size());
    // The same accumulation done independently: 32-bit wrap, then the low 16 bits.
    std::uint64_t value = 0;
    // Reducing at each step keeps value below 2^32, so value * 10 + 7 fits easily in 64 bits, and
    // the result equals one reduction at the end.
    for (std::size_t i = 0; i < digits.size(); ++i) value = (value * 10 + 7) % (std::uint64_t(1) << 32);
    EXPECT_EQ(result.value, static_cast<std::int16_t>(value & 0xFFFF));
}

}  // namespace
}  // namespace console
