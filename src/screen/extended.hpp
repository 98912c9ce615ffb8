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
// Toward minus infinity, exactly, in the rounding mode the program never changes: the
// nearest integer (the x87's frndint, which keeps a zero's sign and leaves infinities,
// NaN and whole numbers as they are), less one where that lies above, the one taken from
// a table so that no branch depends on the fraction. No rounding-mode switch: a switch
// per call costs whatever the code placed around it lets it cost, and these plain
// operations cost the same wherever they land. No check either: every value, huge, zero
// or NaN, takes the same path.
inline constexpr float floor_steps[2] = {0.0f, 1.0f};
[[nodiscard]] inline Extended floor_extended(Extended value) {
    const Extended nearest = std::rint(value);
    return nearest - floor_steps[nearest > value ? 1 : 0];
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
