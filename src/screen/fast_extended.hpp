// SPDX-License-Identifier: MIT
// Extended precision for builds whose long double is not the x87's 64-bit-significand
// format: a double while the value is exactly one, which each operation checks with an
// error-free transformation, and SoftExtended (exactly the x87's rounding) otherwise. The
// programs' steps almost always stay exact in a double, so they seldom leave it.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "screen/soft_extended.hpp"

namespace screen {

class FastExtended {
public:
    constexpr FastExtended() = default;
    FastExtended(double value) : near_(value) {}  // NOLINT: a number is an extended value
    FastExtended(float value) : near_(value) {}   // NOLINT
    FastExtended(int value) : near_(value) {}     // NOLINT

    explicit operator float() const { return exact_ ? static_cast<float>(near_) : wide_.to_float(); }
    explicit operator double() const { return exact_ ? near_ : wide_.to_double(); }
    [[nodiscard]] std::optional<std::int64_t> to_nearest_int64() const;

    friend FastExtended operator+(const FastExtended& a, const FastExtended& b) {
        if (a.exact_ && b.exact_) {
            const double sum = a.near_ + b.near_;
            // TwoSum: a + b == sum + error exactly, so the sum is exact when the error is 0.
            const double b_part = sum - a.near_;
            const double error = (a.near_ - (sum - b_part)) + (b.near_ - b_part);
            if (error == 0 && std::isfinite(sum)) return FastExtended(sum);
        }
        return add_slowly(a, b);
    }
    friend FastExtended operator-(const FastExtended& a, const FastExtended& b) { return a + -b; }
    friend FastExtended operator*(const FastExtended& a, const FastExtended& b) {
        if (a.exact_ && b.exact_) {
            const double product = a.near_ * b.near_;
            if (product_is_exact(a.near_, b.near_, product)) return FastExtended(product);
        }
        return multiply_slowly(a, b);
    }
    friend FastExtended operator/(const FastExtended& a, const FastExtended& b) {
        if (a.exact_ && b.exact_) {
            const double quotient = a.near_ / b.near_;
            // Exact when quotient * b gives a back with nothing over.
            if (b.near_ != 0 && quotient_is_exact(a.near_, b.near_, quotient)) return FastExtended(quotient);
        }
        return divide_slowly(a, b);
    }
    friend FastExtended operator-(FastExtended a) {
        a.near_ = -a.near_;
        a.wide_ = -a.wide_;
        return a;
    }
    friend bool operator==(const FastExtended& a, const FastExtended& b) { return compare_values(a, b) == 0; }
    friend bool operator<(const FastExtended& a, const FastExtended& b) { return compare_values(a, b) < 0; }
    friend bool operator>(const FastExtended& a, const FastExtended& b) { return b < a; }
    friend bool operator<=(const FastExtended& a, const FastExtended& b) { return !(b < a) && a == a && b == b; }
    friend bool operator>=(const FastExtended& a, const FastExtended& b) { return b <= a; }

    [[nodiscard]] FastExtended absolute() const;
    [[nodiscard]] FastExtended floor() const;
    [[nodiscard]] FastExtended sine() const;
    [[nodiscard]] FastExtended cosine() const;

private:
    explicit FastExtended(const SoftExtended& wide);
    [[nodiscard]] SoftExtended wide() const { return exact_ ? SoftExtended::from_double(near_) : wide_; }
    [[nodiscard]] bool is_nan() const { return exact_ && std::isnan(near_); }
    // A NaN or an infinity is only ever held as a double: its arithmetic is the same in
    // every binary format.
    [[nodiscard]] static bool either_non_finite(const FastExtended& a, const FastExtended& b) {
        return (a.exact_ && !std::isfinite(a.near_)) || (b.exact_ && !std::isfinite(b.near_));
    }

    // Dekker's product without a fused multiply-add: exact while nothing overflows or
    // underflows on the way, which the bounds make sure of.
    [[nodiscard]] static bool product_is_exact(double a, double b, double product) {
        if (!(std::fabs(product) < 0x1p995 && std::fabs(product) > 0x1p-960) ||
            !(std::fabs(a) < 0x1p995 && std::fabs(b) < 0x1p995)) {
            return product == 0 && (a == 0 || b == 0);
        }
        return product_error(a, b, product) == 0;
    }
    [[nodiscard]] static bool quotient_is_exact(double a, double b, double quotient) {
        if (!(std::fabs(quotient) < 0x1p995 && std::fabs(quotient) > 0x1p-960) || !(std::fabs(b) < 0x1p995) ||
            !(std::fabs(a) > 0x1p-960)) {
            return a == 0;
        }
        const double product = quotient * b;
        return product == a && product_error(quotient, b, product) == 0;
    }
    [[nodiscard]] static double product_error(double a, double b, double product) {
        constexpr double splitter = 134217729.0;  // 2^27 + 1
        const double a_scaled = a * splitter;
        const double a_high = a_scaled - (a_scaled - a);
        const double a_low = a - a_high;
        const double b_scaled = b * splitter;
        const double b_high = b_scaled - (b_scaled - b);
        const double b_low = b - b_high;
        return ((a_high * b_high - product) + a_high * b_low + a_low * b_high) + a_low * b_low;
    }

    [[gnu::noinline]] static FastExtended add_slowly(const FastExtended& a, const FastExtended& b);
    [[gnu::noinline]] static FastExtended multiply_slowly(const FastExtended& a, const FastExtended& b);
    [[gnu::noinline]] static FastExtended divide_slowly(const FastExtended& a, const FastExtended& b);
    // -1, 0, 1, or 2 when either is NaN.
    [[nodiscard]] static int compare_values(const FastExtended& a, const FastExtended& b);

    double near_ = 0;     // the value while exact_
    bool exact_ = true;
    SoftExtended wide_;   // the value otherwise
};

// The window mapping of a point: the nearest integer, ties to even, to
// (coordinate - origin) * scale worked in extended precision; nothing beyond 64 bits.
[[nodiscard]] std::optional<std::int64_t> fast_window_position(float coordinate, float origin, double scale);

}  // namespace screen
