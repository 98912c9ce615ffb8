// SPDX-License-Identifier: MIT
// The extended precision of builds without the x87's format, checked here against the
// x87 itself: SoftExtended bit for bit, FastExtended and the window mapping by what the
// programs keep of a value (a single, a double, an integer). And the native build's floor
// and rounding, which switch no rounding mode, against the x87's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "screen/extended.hpp"
#include "screen/fast_extended.hpp"
#include "screen/soft_extended.hpp"

namespace screen {
namespace {

static_assert(LDBL_MANT_DIG == 64, "these tests compare with the x87's extended format");

// Doubles of few and of many significant bits over a wide range of exponents, so that
// sums and products often land exactly on, or just beside, a rounding boundary.
class Operands {
public:
    double next() {
        const int bits = std::uniform_int_distribution<int>(1, 53)(random_);
        const std::uint64_t significand = (random_() >> (64 - bits)) | (std::uint64_t{1} << (bits - 1));
        const int exponent = std::uniform_int_distribution<int>(-80, 80)(random_) - bits;
        const double value = std::ldexp(static_cast<double>(significand), exponent);
        return (random_() & 1) != 0 ? -value : value;
    }

private:
    std::mt19937_64 random_{20240613};
};

bool same_bits(long double a, long double b) { return a == b && std::signbit(a) == std::signbit(b); }

long double apply(char op, long double a, long double b) {
    switch (op) {
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        default: return a / b;
    }
}

template <typename Value>
Value apply(char op, const Value& a, const Value& b) {
    switch (op) {
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        default: return a / b;
    }
}

TEST(SoftExtended, EveryOperationAndAChainOfTwoRoundAsTheX87) {
    Operands operands;
    for (int i = 0; i < 400000; ++i) {
        const double a = operands.next(), b = operands.next(), c = operands.next();
        for (const char op : {'+', '-', '*', '/'}) {
            for (const char then : {'+', '*', '/'}) {
                const long double x87 = apply(then, apply(op, static_cast<long double>(a), b), static_cast<long double>(c));
                const SoftExtended soft = apply(then, apply(op, SoftExtended::from_double(a), SoftExtended::from_double(b)),
                                                SoftExtended::from_double(c));
                ASSERT_TRUE(same_bits(soft.to_long_double(), x87)) << a << ' ' << op << ' ' << b << ' ' << then << ' ' << c;
                ASSERT_EQ(soft.to_float(), static_cast<float>(x87)) << a << op << b << then << c;
                ASSERT_EQ(soft.to_double(), static_cast<double>(x87)) << a << op << b << then << c;
                // The x87's integer store gives INT64_MIN for whatever lies beyond 64 bits.
                ASSERT_EQ(soft.to_nearest_int64().value_or(INT64_MIN), llrintl(x87)) << a << op << b << then << c;
                ASSERT_TRUE(same_bits(soft.floor().to_long_double(), std::floor(x87)));
            }
        }
    }
}

TEST(SoftExtended, RoundsTiesToEvenAndKeepsTheFormatsLimits) {
    const auto of = [](long double x87) {
        // Built through the same operations the x87 did: a double sum.
        const double high = static_cast<double>(x87);
        const double low = static_cast<double>(x87 - high);
        return SoftExtended::from_double(high) + SoftExtended::from_double(low);
    };
    const struct {
        long double value;
        float single;
        std::optional<std::int64_t> nearest;
    } cases[] = {
        {0.5L, 0.5f, 0},
        {1.5L, 1.5f, 2},
        {2.5L, 2.5f, 2},
        {-2.5L, -2.5f, -2},
        {1 + 0x1p-24L, 1.0f, 1},                       // a single's tie, to even
        {1 + 3 * 0x1p-24L, 1 + 0x1p-22f, 1},           // the other way
        {1 + 0x1p-24L + 0x1p-60L, 1 + 0x1p-23f, 1},    // just past the tie
        {0x1p-150L, 0.0f, 0},                          // half the smallest subnormal, to even
        {0x1.8p-149L, 0x1p-148f, 0},                   // a subnormal tie, to even
        {0x1.ffffffp127L, INFINITY, std::nullopt},     // rounds past the largest single
        {-0x1p63L, -0x1p63f, INT64_MIN},
        {0x1p63L, 0x1p63f, std::nullopt},
    };
    for (const auto& c : cases) {
        const SoftExtended soft = of(c.value);
        ASSERT_TRUE(same_bits(soft.to_long_double(), c.value)) << static_cast<double>(c.value);
        EXPECT_EQ(soft.to_float(), c.single) << static_cast<double>(c.value);
        EXPECT_EQ(soft.to_nearest_int64(), c.nearest) << static_cast<double>(c.value);
    }
    EXPECT_TRUE(std::signbit((SoftExtended::from_double(2) - SoftExtended::from_double(2)).to_long_double()) == false);
    EXPECT_EQ(SoftExtended::from_double(-0.25).floor().to_long_double(), -1);
}

TEST(FastExtended, KeepsWhatTheX87Keeps) {
    Operands operands;
    for (int i = 0; i < 400000; ++i) {
        const double a = operands.next(), b = operands.next();
        const float c = static_cast<float>(operands.next());
        for (const char op : {'+', '-', '*', '/'}) {
            for (const char then : {'+', '-', '*', '/'}) {
                const long double x87 = apply(then, apply(op, static_cast<long double>(a), b), static_cast<long double>(c));
                const FastExtended fast = apply(then, apply(op, FastExtended(a), FastExtended(b)), FastExtended(c));
                ASSERT_EQ(static_cast<float>(fast), static_cast<float>(x87)) << a << op << b << then << c;
                ASSERT_EQ(static_cast<double>(fast), static_cast<double>(x87)) << a << op << b << then << c;
                ASSERT_EQ(fast == FastExtended(c), x87 == c);
                ASSERT_EQ(fast < FastExtended(c), x87 < c);
                ASSERT_EQ(static_cast<float>(fast.absolute().floor()), static_cast<float>(std::floor(std::fabs(x87))));
            }
        }
    }
    EXPECT_TRUE(std::isnan(static_cast<double>(FastExtended(0.0) / 0.0)));
    EXPECT_EQ(static_cast<double>(FastExtended(1.0) / 0.0), INFINITY);
    EXPECT_EQ(FastExtended(NAN).to_nearest_int64(), std::nullopt);
    // Beyond a double's range on the way, as the x87's range allows.
    EXPECT_EQ(static_cast<float>(FastExtended(0x1p1000) * 0x1p1000 / 0x1p1000 / 0x1p990), 0x1p10f);
}

TEST(WindowPosition, IsTheNearestIntegerToTheExtendedProduct) {
    const auto x87 = [](float coordinate, float origin, double scale) {
        return llrintl((static_cast<long double>(coordinate) - origin) * static_cast<long double>(scale));
    };
    std::mt19937_64 random{7};
    std::uniform_real_distribution<float> coordinates(-20, 20);
    for (int i = 0; i < 2000000; ++i) {
        const float coordinate = coordinates(random);
        const float origin = i % 3 == 0 ? 0.0f : coordinates(random);
        const double scale = (i % 2 == 0 ? 639.0 : 479.0) / static_cast<double>(coordinates(random));
        ASSERT_EQ(fast_window_position(coordinate, origin, scale), x87(coordinate, origin, scale))
            << coordinate << ' ' << origin << ' ' << scale;
    }
    // Products on a half-integer and within an extended last place of one take the exact way.
    for (int k = -300; k <= 300; ++k) {
        for (const float distance : {0.375f, 1.0f / 3, 24.0f, 1e-7f, 0.1f}) {
            const double scale = (k + 0.5) / static_cast<double>(distance);
            for (const float coordinate : {distance, std::nextafter(distance, 0.0f), std::nextafter(distance, 1e9f)}) {
                ASSERT_EQ(fast_window_position(coordinate, 0.0f, scale), x87(coordinate, 0.0f, scale)) << k << ' ' << distance;
                ASSERT_EQ(fast_window_position(coordinate - 12, -12.0f, scale), x87(coordinate - 12, -12.0f, scale));
            }
        }
    }
    EXPECT_EQ(fast_window_position(NAN, 0, 1), std::nullopt);
    EXPECT_EQ(fast_window_position(3e38f, -3e38f, 1e300), std::nullopt);
}

// std::floor is the x87's frndint under a floor rounding mode; llrintl its integer store.
TEST(NativeExtended, FloorAndNearestAreTheX87sOwnBitForBit) {
    const auto check = [](long double value) {
        const long double floor = floor_extended(value);
        if (std::isnan(value)) {
            EXPECT_TRUE(std::isnan(floor));
        } else {
            EXPECT_TRUE(same_bits(floor, std::floor(value))) << static_cast<double>(value) << " floor "
                                                                << static_cast<double>(floor);
        }
        EXPECT_EQ(nearest_int64(value), llrintl(value)) << static_cast<double>(value);
    };
    const long double cases[] = {
        0.0L, 0.25L, 0.5L, 0.75L, 1.0L, 1.5L, 2.5L, 3.5L,  // halves: ties to even
        1 - 0x1p-64L, 1 + 0x1p-63L, 3 - 0x1p-62L,          // a last place beside a whole number
        0x1p-16445L, 0x1p-16382L,                          // the smallest subnormal, the smallest normal
        0x1p62L - 0.5L, 0x1p62L - 0.25L, 0x1p62L, 0x1p62L + 0.5L, 0x1p62L + 1,  // where the fast way ends
        0x1p63L - 1.5L, 0x1p63L - 0.5L, 0x1p63L, 0x1p63L + 2, 0x1p64L, 1e30L, 0x1p16383L,  // whole, or beyond 64 bits
        INFINITY, NAN,
    };
    for (const long double value : cases) {
        check(value);
        check(-value);
    }
    // Wide and narrow values, near whole numbers and far from them.
    Operands operands;
    for (int i = 0; i < 400000; ++i) {
        const long double value = static_cast<long double>(operands.next()) + operands.next() * 0x1p-60L;
        check(value);
        check(std::nearbyint(value) + (i % 3 - 1) * 0x1p-63L * std::fabs(value));
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
}  // namespace screen
