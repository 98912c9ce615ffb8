// SPDX-License-Identifier: MIT
// Software extended precision: each operation works on the exact value in 128 bits (a
// bit below them kept as "sticky") and rounds once to a 64-bit significand.
#include "screen/soft_extended.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace screen {
namespace {

__extension__ using u128 = unsigned __int128;

int bit_length(u128 value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    if (high != 0) return 128 - std::countl_zero(high);
    return 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

u128 low_bits_mask(int count) { return count >= 128 ? ~u128{0} : (u128{1} << count) - 1; }

// `value` >> `shift`, rounded to nearest with ties to even; `sticky` says nonzero bits lie
// below `value` itself.
u128 shift_right_rounded(u128 value, int shift, bool sticky) {
    if (shift <= 0) return value;
    if (shift > 128) return 0;  // below a half of the last place kept
    const u128 kept = shift == 128 ? 0 : value >> shift;
    const u128 rest = value & low_bits_mask(shift);
    const u128 half = u128{1} << (shift - 1);
    const bool up = rest > half || (rest == half && (sticky || (kept & 1) != 0));
    return kept + (up ? 1 : 0);
}

}  // namespace

// Rounds the exact magnitude * 2^exponent (and a nonzero rest below it when `sticky`)
// to a 64-bit significand, to nearest with ties to even.
struct SoftExtendedRounding {
    static SoftExtended rounded(bool negative, u128 magnitude, std::int32_t exponent, bool sticky) {
        if (magnitude == 0) return {negative, 0, 0};
        const int length = bit_length(magnitude);
        if (length <= 64) {
            // Exact: the callers keep enough bits that sticky never reaches this far.
            return {negative, exponent - (64 - length), static_cast<std::uint64_t>(magnitude) << (64 - length)};
        }
        const int shift = length - 64;
        u128 kept = shift_right_rounded(magnitude, shift, sticky);
        exponent += shift;
        if (kept >> 64 != 0) {  // rounded up to the next power of two
            kept >>= 1;
            ++exponent;
        }
        return {negative, exponent, static_cast<std::uint64_t>(kept)};
    }
};

namespace {
constexpr auto rounded = SoftExtendedRounding::rounded;
}  // namespace

SoftExtended SoftExtended::from_double(double value) {
    SoftExtended x;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    x.negative_ = (bits >> 63) != 0;
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0 && fraction == 0) return x;
    int exponent = biased - 1075;
    if (biased == 0) {
        exponent = -1074;  // subnormal: no hidden bit
    } else {
        fraction |= std::uint64_t{1} << 52;
    }
    const int shift = std::countl_zero(fraction);
    x.significand_ = fraction << shift;
    x.exponent_ = exponent - shift;
    return x;
}

SoftExtended operator+(const SoftExtended& a, const SoftExtended& b) {
    if (b.is_zero()) return a.is_zero() ? rounded(a.negative_ && b.negative_, 0, 0, false) : a;
    if (a.is_zero()) return b;
    // |big| >= |small|; both normalised, so the larger exponent is the larger magnitude.
    const bool a_larger = a.exponent_ > b.exponent_ || (a.exponent_ == b.exponent_ && a.significand_ >= b.significand_);
    const SoftExtended& big = a_larger ? a : b;
    const SoftExtended& small = a_larger ? b : a;
    // 62 bits below the significands: room for the carry, and guard bits past any cancellation.
    constexpr int guard = 62;
    const u128 big_bits = u128{big.significand_} << guard;
    const auto distance = static_cast<std::int64_t>(big.exponent_) - small.exponent_;
    u128 small_bits = u128{small.significand_} << guard;
    bool sticky = false;
    if (distance >= 127) {
        sticky = true;
        small_bits = 0;
    } else if (distance > 0) {
        sticky = (small_bits & low_bits_mask(static_cast<int>(distance))) != 0;
        small_bits >>= distance;
    }
    const std::int32_t exponent = big.exponent_ - guard;
    if (big.negative_ == small.negative_) return rounded(big.negative_, big_bits + small_bits, exponent, sticky);
    // Bits lost below the smaller operand make the difference a little smaller: one unit
    // less, with a nonzero rest below it.
    const u128 difference = big_bits - small_bits - (sticky ? 1 : 0);
    if (difference == 0 && !sticky) return {};  // an exact cancellation is +0
    return rounded(big.negative_, difference, exponent, sticky);
}

SoftExtended operator*(const SoftExtended& a, const SoftExtended& b) {
    const bool negative = a.negative_ != b.negative_;
    if (a.is_zero() || b.is_zero()) return rounded(negative, 0, 0, false);
    return rounded(negative, u128{a.significand_} * b.significand_, a.exponent_ + b.exponent_, false);
}

SoftExtended operator/(const SoftExtended& a, const SoftExtended& b) {
    const bool negative = a.negative_ != b.negative_;
    if (a.is_zero()) return rounded(negative, 0, 0, false);
    // Long division in two steps for 126 bits or more of quotient; the remainder is sticky.
    const u128 numerator = u128{a.significand_} << 64;
    const u128 high = numerator / b.significand_;
    const u128 rest = numerator % b.significand_;
    const u128 low = (rest << 63) / b.significand_;
    const bool sticky = (rest << 63) % b.significand_ != 0;
    return rounded(negative, (high << 63) | low, a.exponent_ - b.exponent_ - 127, sticky);
}

SoftExtended SoftExtended::floor() const {
    if (is_zero() || exponent_ >= 0) return *this;
    const int shift = -exponent_;
    const u128 whole = shift >= 128 ? 0 : u128{significand_} >> shift;
    const bool fraction = shift >= 128 || (u128{significand_} & low_bits_mask(shift)) != 0;
    return rounded(negative_, whole + (negative_ && fraction ? 1 : 0), 0, false);
}

int compare(const SoftExtended& a, const SoftExtended& b) {
    // Rounding never turns a nonzero difference into zero or changes its sign.
    const SoftExtended difference = a - b;
    if (difference.is_zero()) return 0;
    return difference.negative_ ? -1 : 1;
}

double SoftExtended::to_binary(int precision, int min_exponent) const {
    if (is_zero()) return negative_ ? -0.0 : 0.0;
    const int leading = exponent_ + 63;
    const int last_place = std::max(leading - (precision - 1), min_exponent - (precision - 1));
    const u128 kept = shift_right_rounded(significand_, last_place - exponent_, false);
    // At most 2^precision, scaled to a place the format has: exact, or an overflow to infinity.
    const double magnitude = std::ldexp(static_cast<double>(static_cast<std::uint64_t>(kept)), last_place);
    return negative_ ? -magnitude : magnitude;
}

float SoftExtended::to_float() const {
    const double value = to_binary(24, -126);
    return static_cast<float>(value);  // exact: the double already holds a single's value
}

double SoftExtended::to_double() const { return to_binary(53, -1022); }

std::optional<std::int64_t> SoftExtended::to_nearest_int64() const {
    if (is_zero()) return 0;
    if (exponent_ + 63 >= 63) {
        // Only -2^63 fits at this size.
        if (negative_ && exponent_ == 0 && significand_ == std::uint64_t{1} << 63) return INT64_MIN;
        return std::nullopt;
    }
    const u128 magnitude = shift_right_rounded(significand_, -exponent_, false);
    if (magnitude > u128{INT64_MAX} + (negative_ ? 1 : 0)) return std::nullopt;
    return negative_ ? static_cast<std::int64_t>(-magnitude) : static_cast<std::int64_t>(magnitude);
}

long double SoftExtended::to_long_double() const {
    const long double magnitude = std::ldexp(static_cast<long double>(significand_), exponent_);
    return negative_ ? -magnitude : magnitude;
}

SoftExtended SoftExtended::from_long_double(long double value) {
    if (value == 0) return {};
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &exponent);
    // A long double's significand has at most 113 bits: exact in 128.
    const auto bits = static_cast<u128>(std::ldexp(fraction, 113));
    return rounded(value < 0, bits, exponent - 113, false);
}

SoftExtended SoftExtended::sine() const { return from_long_double(std::sin(to_long_double())); }
SoftExtended SoftExtended::cosine() const { return from_long_double(std::cos(to_long_double())); }

}  // namespace screen
