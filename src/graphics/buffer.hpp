// SPDX-License-Identifier: MIT
// The library's two memory blocks, the driver buffer and the work buffer. An allocation
// that fails gives an empty buffer, never an exception: initgraph turns it into -5.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace graphics {

enum class BufferKind { driver, work };

inline constexpr std::size_t work_buffer_size = 4096;

class Buffer {
public:
    Buffer() = default;
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] std::span<std::uint8_t> bytes() { return {data_.get(), size_}; }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }
    void release() {
        data_.reset();
        size_ = 0;
    }

    // Empty when the memory could not be had.
    [[nodiscard]] static Buffer allocate(BufferKind kind, std::size_t size);

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
};

}  // namespace graphics
