// SPDX-License-Identifier: MIT
// binomap's arithmetic: the residue table `a`, the modulus `t`, the cell rule `test`, the
// boundary and the order of the diagonal sweep. Nothing here draws or reads keys.
#pragma once

#include <cstdint>

namespace binomap {

inline constexpr int table_size = 150;

// a[x][y], y varying fastest; all 0 until the boundary is set. Program-wide state.
extern std::int16_t a[table_size][table_size];
// The modulus; 0 until the user's input sets it.
extern std::int16_t t;

// Cell (x, y) from its two predecessors, in 16-bit wrap-around arithmetic: the sum, less t
// once when it reaches t + 1. Needs 1 <= x, 1 <= y, x + y < table_size.
void test(int x, int y);

// Row 0 and column 0 set to 1, every index of both.
void init_boundary();

// Visits the cells in sweep order: diagonal i = x + y from 1 to 149, and within one the
// first index rising. visit(e, d) gets x = e, y = d.
template <typename Visit>
void sweep(Visit&& visit) {
    for (int i = 1; i <= table_size - 1; ++i) {
        for (int e = 1; e <= i - 1; ++e) visit(e, i - e);
    }
}

}  // namespace binomap
