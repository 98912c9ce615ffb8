// SPDX-License-Identifier: MIT
// Extended precision in software: a 64-bit significand, rounded to nearest with ties to
// even after every operation, as the x87's extended format computes. For builds whose
// long double is another format (WebAssembly's is 128-bit); natively only the tests use it.
// The exponent is an int: values from single-precision programs never come near the
// x87's exponent limits, so those limits are not modelled.
#pragma once

#include <cstdint>
#include <optional>

namespace screen {

class SoftExtended {
public:
    constexpr SoftExtended() = default;
    // Exact: every double (and so every single and int) has a 64-bit significand.
    [[nodiscard]] static SoftExtended from_double(double value);

    // Rounded once, to nearest with ties to even, with the formats' subnormals and overflow.
    [[nodiscard]] float to_float() const;
    [[nodiscard]] double to_double() const;
    // The nearest integer, ties to even; nothing when it lies beyond 64 bits.
    [[nodiscard]] std::optional<std::int64_t> to_nearest_int64() const;

    [[nodiscard]] bool is_zero() const { return significand_ == 0; }
    [[nodiscard]] bool negative() const { return negative_; }

    friend SoftExtended operator+(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator-(const SoftExtended& a, const SoftExtended& b) { return a + -b; }
    friend SoftExtended operator*(const SoftExtended& a, const SoftExtended& b);
    // `b` must not be zero.
    friend SoftExtended operator/(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator-(SoftExtended a) {
        a.negative_ = !a.negative_;
        return a;
    }
    [[nodiscard]] SoftExtended absolute() const {
        SoftExtended a = *this;
        a.negative_ = false;
        return a;
    }
    // Toward minus infinity, to a whole number.
    [[nodiscard]] SoftExtended floor() const;
    // Through the build's long double (at least as wide), rounded back to 64 bits.
    [[nodiscard]] SoftExtended sine() const;
    [[nodiscard]] SoftExtended cosine() const;
    // -1, 0 or 1.
    friend int compare(const SoftExtended& a, const SoftExtended& b);
    // Exact: long double has at least 64 bits of significand.
    [[nodiscard]] long double to_long_double() const;

private:
    friend struct SoftExtendedRounding;  // the rounding step, with its 128-bit arithmetic
    constexpr SoftExtended(bool negative, std::int32_t exponent, std::uint64_t significand)
        : negative_(negative), exponent_(exponent), significand_(significand) {}

    // The value is (-1)^negative_ * significand_ * 2^exponent_; the significand has its
    // top bit set, or is 0 for zero.
    bool negative_ = false;
    std::int32_t exponent_ = 0;
    std::uint64_t significand_ = 0;

    [[nodiscard]] static SoftExtended from_long_double(long double value);
    // Rounded to `precision` bits with the binary format's smallest normal exponent.
    [[nodiscard]] double to_binary(int precision, int min_exponent) const;
};

}  // namespace screen
