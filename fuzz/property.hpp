// SPDX-License-Identifier: MIT
// A property check for the fuzz targets: a broken property aborts, so libFuzzer keeps the
// input that broke it. Not for use outside fuzz/.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

}  // namespace fuzz
