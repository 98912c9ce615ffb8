// SPDX-License-Identifier: MIT
// Which object of a library over a machine the library's free functions work on: the
// program's entry makes its one current, a test its own, each with one of these guards.
#pragma once

#include <cassert>

namespace pc {

template <typename Library>
class Current {
public:
    // `library` is current until this guard goes; then the one before it is again.
    explicit Current(Library& library) : previous_(current_) { current_ = &library; }
    ~Current() { current_ = previous_; }
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;

    // A load: the free functions call it for every pixel.
    [[nodiscard]] static Library& get() {
        assert(current_ != nullptr && "make the library's object current (pc::Current) before calling it");
        return *current_;
    }

private:
    static inline Library* current_ = nullptr;
    Library* previous_;
};

}  // namespace pc
