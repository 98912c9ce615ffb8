// SPDX-License-Identifier: MIT
// Buffer allocation, with the test seam that makes it fail.
#include "graphics/buffer.hpp"

#include <new>

#include "graphics/testing/allocation.hpp"

namespace graphics {
namespace {

// Allocates memory without throwing: a zero size, a forced failure and exhausted memory give the
// same empty buffer. The forced failure is shared by later calls until fail_allocation changes it.
testing::FailingAllocation failing = testing::FailingAllocation::none;

bool made_to_fail(BufferKind kind) {
    return (kind == BufferKind::driver && failing == testing::FailingAllocation::driver_buffer) ||
           (kind == BufferKind::work && failing == testing::FailingAllocation::work_buffer);
}

}  // namespace

void testing::fail_allocation(FailingAllocation which) { failing = which; }

Buffer Buffer::allocate(BufferKind kind, std::size_t size) {
    Buffer buffer;
    if (size == 0 || made_to_fail(kind)) return buffer;
    // The bytes start uninitialised, so they must be written before they are read.
    buffer.data_.reset(new (std::nothrow) std::uint8_t[size]);
    if (buffer.data_) buffer.size_ = size;
    return buffer;
}

}  // namespace graphics
