// SPDX-License-Identifier: MIT
// FastExtended's slow paths, where a double cannot hold the exact result, and the window
// mapping of a point.
#include "screen/fast_extended.hpp"

namespace screen {

FastExtended::FastExtended(const SoftExtended& wide) {
    // Back to a double when one holds the value exactly.
    const double near = wide.to_double();
    if (std::isfinite(near) && compare(SoftExtended::from_double(near), wide) == 0 && near != 0) {
        near_ = near;
        return;
    }
    if (wide.is_zero()) {
        near_ = wide.negative() ? -0.0 : 0.0;
        return;
    }
    exact_ = false;
    wide_ = wide;
}

FastExtended FastExtended::add_slowly(const FastExtended& a, const FastExtended& b) {
    if (either_non_finite(a, b)) return FastExtended(static_cast<double>(a) + static_cast<double>(b));
    return FastExtended(a.wide() + b.wide());
}

FastExtended FastExtended::multiply_slowly(const FastExtended& a, const FastExtended& b) {
    if (either_non_finite(a, b)) return FastExtended(static_cast<double>(a) * static_cast<double>(b));
    return FastExtended(a.wide() * b.wide());
}

FastExtended FastExtended::divide_slowly(const FastExtended& a, const FastExtended& b) {
    if (either_non_finite(a, b)) return FastExtended(static_cast<double>(a) / static_cast<double>(b));
    const SoftExtended divisor = b.wide();
    if (divisor.is_zero()) return FastExtended(static_cast<double>(a) / (divisor.negative() ? -0.0 : 0.0));
    return FastExtended(a.wide() / divisor);
}

int FastExtended::compare_values(const FastExtended& a, const FastExtended& b) {
    if (a.exact_ && b.exact_) return a.near_ < b.near_ ? -1 : a.near_ > b.near_ ? 1 : a.near_ == b.near_ ? 0 : 2;
    if (a.is_nan() || b.is_nan()) return 2;
    if (a.exact_ && std::isinf(a.near_)) return a.near_ < 0 ? -1 : 1;
    if (b.exact_ && std::isinf(b.near_)) return b.near_ < 0 ? 1 : -1;
    return compare(a.wide(), b.wide());
}

std::optional<std::int64_t> FastExtended::to_nearest_int64() const {
    if (!exact_) return wide_.to_nearest_int64();
    if (!(std::fabs(near_) < 0x1p62)) return wide().to_nearest_int64();  // NaN and infinities fail here
    return static_cast<std::int64_t>(std::nearbyint(near_));
}

FastExtended FastExtended::absolute() const {
    FastExtended a = *this;
    a.near_ = std::fabs(a.near_);
    a.wide_ = a.wide_.absolute();
    return a;
}

FastExtended FastExtended::floor() const { return exact_ ? FastExtended(std::floor(near_)) : FastExtended(wide_.floor()); }

FastExtended FastExtended::sine() const {
    if (exact_ && !std::isfinite(near_)) return FastExtended(std::sin(near_));
    return FastExtended(wide().sine());
}

FastExtended FastExtended::cosine() const {
    if (exact_ && !std::isfinite(near_)) return FastExtended(std::cos(near_));
    return FastExtended(wide().cosine());
}

std::optional<std::int64_t> fast_window_position(float coordinate, float origin, double scale) {
    // In doubles the difference is within 2^-53 of the exact one and the product within
    // about 2^-52 of the exact product; the extended-precision product is within 2^-63.
    // Both round to the same integer, the double's nearest, when the double product lies
    // farther than 2^-50 of itself from the nearest half-integer; else the exact way.
    const double product = (static_cast<double>(coordinate) - static_cast<double>(origin)) * scale;
    const double nearest = std::nearbyint(product);
    if (0.5 - std::fabs(product - nearest) > 0x1p-50 * std::fabs(product)) return static_cast<std::int64_t>(nearest);
    const FastExtended exact = (FastExtended(coordinate) - origin) * scale;
    return exact.to_nearest_int64();
}

}  // namespace screen
