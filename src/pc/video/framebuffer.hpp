// SPDX-License-Identifier: MIT
// Video memory: one colour number per pixel, nothing about how it is shown.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <span>
#include <vector>

namespace pc {

// How the framebuffer holds a colour number: a type of its own rather than a char, so that
// a pixel store is known to change no other kind of object. A drawing loop then keeps its
// variables, and the framebuffer's own place and size, in registers across its stores.
// Its bytes are still read and written as std::uint8_t, which may access any object.
enum class Pixel : std::uint8_t {};

class Framebuffer {
public:
    Framebuffer() = default;
    Framebuffer(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height, Pixel{0}) {}

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] bool contains(int x, int y) const {
        return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(height_);
    }
    // Off-screen writes are dropped: callers clip by relying on this.
    void set(int x, int y, std::uint8_t colour) {
        if (contains(x, y)) pixels_[std::size_t(y) * width_ + x] = Pixel{colour};
    }
    // For callers that have clipped already.
    void set_inside(std::size_t x, std::size_t y, std::uint8_t colour) {
        assert(x < std::size_t(width_) && y < std::size_t(height_) && "pixel outside the framebuffer");
        pixels_[y * std::size_t(width_) + x] = Pixel{colour};
    }
    [[nodiscard]] std::uint8_t at(int x, int y) const {
        assert(contains(x, y) && "pixel outside the framebuffer");
        return static_cast<std::uint8_t>(pixels_[std::size_t(y) * width_ + x]);
    }
    void fill(std::uint8_t colour) { std::fill(pixels_.begin(), pixels_.end(), Pixel{colour}); }
    [[nodiscard]] std::span<std::uint8_t> row(int y) { return pixels().subspan(std::size_t(y) * width_, std::size_t(width_)); }
    [[nodiscard]] std::span<const std::uint8_t> row(int y) const {
        return pixels().subspan(std::size_t(y) * width_, std::size_t(width_));
    }
    // For a loop that stores many pixels it has clipped: row y starts y * width() further.
    [[nodiscard]] Pixel* first_pixel() { return pixels_.data(); }
    [[nodiscard]] std::span<const std::uint8_t> pixels() const {
        return {reinterpret_cast<const std::uint8_t*>(pixels_.data()), pixels_.size()};
    }
    [[nodiscard]] std::span<std::uint8_t> pixels() {
        return {reinterpret_cast<std::uint8_t*>(pixels_.data()), pixels_.size()};
    }

    friend bool operator==(const Framebuffer&, const Framebuffer&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
};

}  // namespace pc
