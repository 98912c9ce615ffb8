// SPDX-License-Identifier: MIT
// The residue table and its cell rule.
#include "binomap/residue_table.hpp"

namespace binomap {
namespace {

std::int16_t wrap16(int value) { return static_cast<std::int16_t>(value); }

}  // namespace

std::int16_t a[table_size][table_size];
std::int16_t t;

// A negative wrapped sum lies below the threshold and is kept; nothing is divided.
void test(int x, int y) {
    const std::int16_t q = a[x - 1][y];
    const std::int16_t r = a[x][y - 1];
    a[x][y] = wrap16(q + r);
    if (a[x][y] >= wrap16(t + 1)) a[x][y] = wrap16(a[x][y] - t);
}

void init_boundary() {
    for (int x = 0; x < table_size; ++x) a[x][0] = 1;
    for (int y = 0; y < table_size; ++y) a[0][y] = 1;
}

}  // namespace binomap
