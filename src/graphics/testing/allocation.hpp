// SPDX-License-Identifier: MIT
// A seam for tests: makes the library's next buffer allocations fail, so that the
// not-enough-memory path of initgraph can be shown without exhausting real memory.
#pragma once

namespace graphics::testing {

enum class FailingAllocation { none, driver_buffer, work_buffer };

// Until called again with `none`, every allocation of that buffer fails.
void fail_allocation(FailingAllocation which);

}  // namespace graphics::testing
