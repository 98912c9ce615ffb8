// SPDX-License-Identifier: MIT
// The screen-and-console run-time as programs call it: screen modes, the world window,
// points, text lines, number input, the key read, the random sequence, the end, and the
// numeric and text helpers. Each call works on the current run-time.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "screen/error_report.hpp"
#include "screen/extended.hpp"
#include "screen/key_text.hpp"
#include "screen/runtime.hpp"

namespace screen {

// Values are singles; expressions are worked in extended precision (extended.hpp).
using Single = float;

// The calls made for every point take their Place by value: a pointer in a register, kept
// out of memory until an error report needs it.

inline void set_screen_mode(std::int16_t mode, const Place& where = Place::current()) {
    current_runtime().set_screen_mode(mode, where);
}
inline void clear_screen() { current_runtime().clear_screen(); }
inline void set_window(Single x1, Single y1, Single x2, Single y2, std::int16_t y_down,
                       const Place& where = Place::current()) {
    current_runtime().set_window(x1, y1, x2, y2, y_down, where);
}
inline void plot_point(Single x, Single y, Place where = Place::current()) {
    current_runtime().plot_point(x, y, where);
}
inline void set_color(std::int16_t colour, Place where = Place::current()) {
    current_runtime().set_color(colour, where);
}
inline void locate_cursor(std::int16_t row, std::int16_t column, const Place& where = Place::current()) {
    current_runtime().locate_cursor(row, column, where);
}
inline void print_line(std::string_view text) { current_runtime().print_line(text); }
[[nodiscard]] inline Single input_number(std::string_view prompt) { return current_runtime().input_number(prompt); }
[[nodiscard]] inline KeyText read_key() { return current_runtime().read_key(); }
[[nodiscard]] inline Single random_unit() { return current_runtime().random_unit(); }
// A drawing loop's hold on the random sequence, the window's mapping and the colour for
// its length; its random_unit, set_color and plot_point are the calls above.
[[nodiscard]] inline PointDrawing hold_points() { return PointDrawing(current_runtime()); }
[[noreturn]] inline void end_program() { current_runtime().end_program(); }
// At the end of the input (no key can ever come): "input ended", status 1.
inline void end_if_no_key_can_come() { current_runtime().end_if_no_key_can_come(); }

// ---- numeric helpers

// To the nearest integer, ties to even; out of range (or NaN) is the run-time error
// "Overflow".
template <typename Integer>
[[nodiscard]] Integer nearest_integer(Extended value, Place where) {
    const std::int64_t rounded = nearest_int64(value);  // INT64_MIN for NaN and values beyond it
    if (rounded < std::numeric_limits<Integer>::min() || rounded > std::numeric_limits<Integer>::max()) [[unlikely]]
        current_runtime().fail(overflow_message, where);
    return static_cast<Integer>(rounded);
}
[[nodiscard]] inline std::int16_t to_int16(Extended value, Place where = Place::current()) {
    return nearest_integer<std::int16_t>(value, where);
}
[[nodiscard]] inline std::int32_t to_int32(Extended value, Place where = Place::current()) {
    return nearest_integer<std::int32_t>(value, where);
}
// Toward minus infinity, to a whole number.
[[nodiscard]] inline Extended floor_of(Extended value) { return floor_extended(value); }
[[nodiscard]] inline Extended sine(Extended radians) { return sine_extended(radians); }
[[nodiscard]] inline Extended cosine(Extended radians) { return cosine_extended(radians); }
[[nodiscard]] inline Extended absolute(Extended value) { return absolute_extended(value); }
// The absolute value of a single is exact, so it needs no trip through extended precision.
[[nodiscard]] inline Single absolute(Single value) { return std::fabs(value); }
// Truncating division; the remainder takes the dividend's sign. Divisor 0 is the
// run-time error "Division by zero".
[[nodiscard]] inline std::int32_t remainder_of(std::int32_t dividend, std::int32_t divisor,
                                               Place where = Place::current()) {
    if (divisor == 0) [[unlikely]]
        current_runtime().fail(division_by_zero, where);
    // INT32_MIN % -1 would trap; its remainder is 0.
    if (divisor == -1) return 0;
    return dividend % divisor;
}

// ---- text helpers (assignment is the type's own)

[[nodiscard]] inline bool text_equal(std::string_view a, std::string_view b) { return a == b; }

}  // namespace screen
