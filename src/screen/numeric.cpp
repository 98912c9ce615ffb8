// Integer conversions and the remainder, which can fail with a run-time error.
#include <limits>

#include "screen/screen.hpp"

namespace screen {
namespace {

template <typename Integer>
Integer nearest_integer(Extended value, const Place& where) {
    // NaN fails the range test too.
    const Extended rounded = std::nearbyintl(value);
    if (!(rounded >= std::numeric_limits<Integer>::min() && rounded <= std::numeric_limits<Integer>::max())) {
        program_runtime().fail(overflow_message, where);
    }
    return static_cast<Integer>(rounded);
}

}  // namespace

std::int16_t to_int16(Extended value, const Place& where) { return nearest_integer<std::int16_t>(value, where); }
std::int32_t to_int32(Extended value, const Place& where) { return nearest_integer<std::int32_t>(value, where); }

std::int32_t remainder_of(std::int32_t dividend, std::int32_t divisor, const Place& where) {
    if (divisor == 0) program_runtime().fail(division_by_zero, where);
    // INT32_MIN % -1 would trap; its remainder is 0.
    if (divisor == -1) return 0;
    return dividend % divisor;
}

}  // namespace screen
