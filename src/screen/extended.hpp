// SPDX-License-Identifier: MIT
// The run-time's extended precision and the few operations on it that the run-time
// names. Natively long double is the x87's format itself; where it is another (the
// WebAssembly build's is 128-bit), FastExtended rounds as the x87 does instead.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

#if LDBL_MANT_DIG != 64
#include "screen/fast_extended.hpp"
#endif

namespace screen {

#if LDBL_MANT_DIG == 64

using Extended = long double;

// The nearest integer, ties to even; INT64_MIN for NaN and values beyond 64 bits: the
// x87's integer store, in the rounding mode the program never changes (the run-time's
// library is built with -fno-math-errno, which makes llrintl that one instruction).
[[nodiscard]] inline std::int64_t nearest_int64(Extended value) { return llrintl(value); }
// Zeros (keeping their sign), infinities and NaN are their own floor, and so is every
// value from 2^63 up, which is whole. What else comes here lies just inside -2^63, where
// halves are the only fractions: adding and taking away 2^63, whose last place is 1,
// leaves the nearest integer.
[[nodiscard]] inline Extended floor_of_zero_or_huge(Extended value) {
    if (!(std::fabs(value) < 0x1p63L) || value == 0) return value;
    const Extended shift = value < 0 ? -0x1p63L : 0x1p63L;
    const Extended nearest = (value + shift) - shift;
    return nearest > value ? nearest - 1 : nearest;
}
// Toward minus infinity, exactly, without switching the rounding mode: the nearest
// integer, less one where that lies above, with no branch on which. A mode switch per
// call costs whatever the code placed around it lets it cost; these plain operations cost
// the same wherever they land. The integer store itself finds the rare values: it gives
// INT64_MIN for NaN, infinities and everything past 64 bits, so one integer compare and
// one compare with zero (whose sign the integer would lose) are all the checks.
[[nodiscard]] inline Extended floor_extended(Extended value) {
    const std::int64_t nearest = nearest_int64(value);
    const Extended whole = static_cast<Extended>(nearest);
    if (nearest == INT64_MIN || value == 0) [[unlikely]]
        return floor_of_zero_or_huge(value);
    return static_cast<Extended>(nearest - (whole > value ? 1 : 0));
}
[[nodiscard]] inline Extended sine_extended(Extended radians) { return std::sin(radians); }
[[nodiscard]] inline Extended cosine_extended(Extended radians) { return std::cos(radians); }
[[nodiscard]] inline Extended absolute_extended(Extended value) { return std::fabs(value); }
// (coordinate - origin) * scale in extended precision, to the nearest integer as above.
[[nodiscard]] inline std::int64_t window_position(float coordinate, float origin, double scale) {
    return nearest_int64((static_cast<long double>(coordinate) - origin) * static_cast<long double>(scale));
}

#else

using Extended = FastExtended;

[[nodiscard]] inline std::int64_t nearest_int64(const Extended& value) {
    return value.to_nearest_int64().value_or(INT64_MIN);
}
[[nodiscard]] inline Extended floor_extended(const Extended& value) { return value.floor(); }
[[nodiscard]] inline Extended sine_extended(const Extended& radians) { return radians.sine(); }
[[nodiscard]] inline Extended cosine_extended(const Extended& radians) { return radians.cosine(); }
[[nodiscard]] inline Extended absolute_extended(const Extended& value) { return value.absolute(); }
[[nodiscard]] inline std::int64_t window_position(float coordinate, float origin, double scale) {
    return fast_window_position(coordinate, origin, scale).value_or(INT64_MIN);
}

#endif

}  // namespace screen
