// SPDX-License-Identifier: MIT
// The cell rule against exact binomial coefficients, and the stated facts for the moduli
// where the 16-bit arithmetic wraps. The exact values come from a small big-integer
// product, not from the rule under test.
#include "binomap/residue_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace binomap {
namespace {

// Enough of an unsigned big integer for C(148, 74), about 2^144.
class BigUnsigned {
public:
    explicit BigUnsigned(std::uint32_t value) : limbs_{value} {}
    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            const std::uint64_t product = std::uint64_t(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    // Returns the remainder.
    std::uint32_t divide(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (auto limb = limbs_.rbegin(); limb != limbs_.rend(); ++limb) {
            const std::uint64_t current = (remainder << 32) | *limb;
            *limb = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        while (limbs_.size() > 1 && limbs_.back() == 0) limbs_.pop_back();
        return static_cast<std::uint32_t>(remainder);
    }
    [[nodiscard]] std::uint32_t modulo(std::uint32_t divisor) const {
        BigUnsigned copy = *this;
        return copy.divide(divisor);
    }

private:
    std::vector<std::uint32_t> limbs_;
};

// C(x + y, x) by the product formula, reduced by `modulus`.
std::uint32_t binomial_mod(int x, int y, std::uint32_t modulus) {
    BigUnsigned value(1);
    for (int i = 1; i <= x; ++i) {
        value.multiply(static_cast<std::uint32_t>(y + i));
        EXPECT_EQ(value.divide(static_cast<std::uint32_t>(i)), 0u);  // C(y + i, i) is whole
    }
    return value.modulo(modulus);
}

bool computed(int x, int y) { return x >= 1 && y >= 1 && x + y <= table_size - 1; }

// A fresh run of the program's arithmetic: table zero, modulus set, boundary, sweep.
void fill(std::int16_t modulus) {
    std::memset(a, 0, sizeof a);
    t = modulus;
    init_boundary();
    sweep([](int e, int d) { test(e, d); });
}

// Test names say the modulus: modulus_5, modulus_minus_1.
std::string modulus_name(const testing::TestParamInfo<std::int16_t>& info) {
    const int modulus = info.param;
    return modulus < 0 ? "modulus_minus_" + std::to_string(-modulus) : "modulus_" + std::to_string(modulus);
}

class ResidueMeaning : public testing::TestWithParam<std::int16_t> {};

// For 1..16383 a cell holds C(x+y, x) mod t, with t standing for residue 0.
TEST_P(ResidueMeaning, EveryComputedCellIsTheExactResidue) {
    const std::int16_t modulus = GetParam();
    fill(modulus);
    for (int x = 1; x < table_size; ++x) {
        for (int y = 1; x + y < table_size; ++y) {
            const auto residue = static_cast<std::int16_t>(binomial_mod(x, y, static_cast<std::uint32_t>(modulus)));
            ASSERT_EQ(a[x][y], residue == 0 ? modulus : residue) << "cell (" << x << ", " << y << ")";
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Moduli, ResidueMeaning, testing::Values<std::int16_t>(1, 2, 3, 5, 10, 127, 16383), modulus_name);

TEST(CellRule, ModulusTwoHas2110OnesWhereXAndYShareNoBit) {
    fill(2);
    int ones = 0;
    for (int x = 1; x < table_size; ++x) {
        for (int y = 1; x + y < table_size; ++y) {
            // C(x+y, x) is odd exactly when adding x and y in binary carries nowhere.
            ASSERT_EQ(a[x][y], (x & y) == 0 ? 1 : 2) << "cell (" << x << ", " << y << ")";
            ones += a[x][y] == 1;
        }
    }
    EXPECT_EQ(ones, 2110);
}

TEST(CellRule, ModulusZeroKeepsTheLow16BitsOfEveryCoefficient) {
    fill(0);
    int negative = 0;
    int zero = 0;
    for (int x = 1; x < table_size; ++x) {
        for (int y = 1; x + y < table_size; ++y) {
            const auto low_bits = static_cast<std::uint16_t>(binomial_mod(x, y, 65536));
            ASSERT_EQ(a[x][y], static_cast<std::int16_t>(low_bits)) << "cell (" << x << ", " << y << ")";
            negative += a[x][y] < 0;
            zero += a[x][y] == 0;
        }
    }
    EXPECT_EQ(negative, 5216);
    EXPECT_EQ(zero, 0);
}

TEST(CellRule, Modulus20000FirstWrapsAtSixFifteen) {
    fill(20000);
    // Up to the first wrap the cells are exact residues; (6, 15) is the first that is not.
    std::pair<int, int> first_off{0, 0};
    sweep([&](int e, int d) {
        if (first_off.first != 0) return;
        const auto residue = static_cast<std::int16_t>(binomial_mod(e, d, 20000));
        if (a[e][d] != (residue == 0 ? 20000 : residue)) first_off = {e, d};
    });
    EXPECT_EQ(first_off, std::make_pair(6, 15));
    EXPECT_EQ(a[5][15], 15504);
    EXPECT_EQ(a[6][14], 18760);
    EXPECT_EQ(a[6][15], -31272);
}

TEST(CellRule, WrappedThresholdsAndNegativeModuli) {
    fill(32767);  // t + 1 wraps to -32768: every sum has t taken off
    EXPECT_EQ(a[1][1], -32765);
    fill(-1);  // every sum at or above 0 has 1 added
    EXPECT_EQ(a[1][1], 3);
}

class EveryModulus : public testing::TestWithParam<std::int16_t> {};

TEST_P(EveryModulus, BoundaryIsOneAndCellsBeyondTheLastDiagonalStayZero) {
    fill(GetParam());
    for (int i = 0; i < table_size; ++i) {
        ASSERT_EQ(a[i][0], 1) << i;
        ASSERT_EQ(a[0][i], 1) << i;
    }
    for (int x = 1; x < table_size; ++x) {
        for (int y = table_size - x; y < table_size; ++y) ASSERT_EQ(a[x][y], 0) << "cell (" << x << ", " << y << ")";
    }
}
INSTANTIATE_TEST_SUITE_P(Moduli, EveryModulus,
                         testing::Values<std::int16_t>(0, 1, 2, 16383, 16384, 20000, 32767, -1, -2, -32768),
                         modulus_name);

TEST(Sweep, VisitsEachCellOnceDiagonalByDiagonalAfterItsPredecessors) {
    std::vector<std::pair<int, int>> order;
    std::set<std::pair<int, int>> seen;
    sweep([&](int e, int d) {
        ASSERT_TRUE(computed(e, d)) << e << ", " << d;
        ASSERT_TRUE(e == 1 || seen.count({e - 1, d}) == 1) << e << ", " << d;
        ASSERT_TRUE(d == 1 || seen.count({e, d - 1}) == 1) << e << ", " << d;
        ASSERT_TRUE(seen.insert({e, d}).second) << e << ", " << d;
        order.emplace_back(e, d);
    });
    ASSERT_EQ(order.size(), 11026u);
    const std::vector<std::pair<int, int>> first{{1, 1}, {1, 2}, {2, 1}, {1, 3}, {2, 2}, {3, 1}};
    EXPECT_TRUE(std::equal(first.begin(), first.end(), order.begin()));
    EXPECT_EQ(order[order.size() - 148], std::make_pair(1, 148));
    EXPECT_EQ(order.back(), std::make_pair(148, 1));
}

}  // namespace
}  // namespace binomap
