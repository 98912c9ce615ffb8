// SPDX-License-Identifier: MIT
// Video memory: one colour number per pixel, nothing about how it is shown.
#pragma once

#include <cassert>
#include <cstdint>
#include <span>
#include <vector>

namespace pc {

class Framebuffer {
public:
    Framebuffer() = default;
    Framebuffer(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height, 0) {}

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] bool contains(int x, int y) const {
        return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(height_);
    }
    // Off-screen writes are dropped: callers clip by relying on this.
    void set(int x, int y, std::uint8_t colour) {
        if (contains(x, y)) pixels_[std::size_t(y) * width_ + x] = colour;
    }
    // For callers that have clipped already.
    void set_inside(std::size_t x, std::size_t y, std::uint8_t colour) {
        assert(x < std::size_t(width_) && y < std::size_t(height_) && "pixel outside the framebuffer");
        pixels_[y * std::size_t(width_) + x] = colour;
    }
    [[nodiscard]] std::uint8_t at(int x, int y) const {
        assert(contains(x, y) && "pixel outside the framebuffer");
        return pixels_[std::size_t(y) * width_ + x];
    }
    void fill(std::uint8_t colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }
    [[nodiscard]] std::span<std::uint8_t> row(int y) {
        return {pixels_.data() + std::size_t(y) * width_, std::size_t(width_)};
    }
    [[nodiscard]] std::span<const std::uint8_t> row(int y) const {
        return {pixels_.data() + std::size_t(y) * width_, std::size_t(width_)};
    }
    [[nodiscard]] std::span<const std::uint8_t> pixels() const { return pixels_; }
    [[nodiscard]] std::span<std::uint8_t> pixels() { return pixels_; }

    friend bool operator==(const Framebuffer&, const Framebuffer&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace pc
