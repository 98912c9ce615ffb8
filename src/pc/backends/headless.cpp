// SPDX-License-Identifier: MIT
// The headless backend: nothing is shown and no keys come from it; waiting is a wait on
// the input descriptor. Needs no SDL and no terminal. Snapshots are the core's.
#include "pc/backends/headless.hpp"

#include "pc/host/wait_readable.hpp"

namespace pc {
namespace {

class HeadlessDisplay final : public Display {
public:
    void show_mode(const MonitorMode&) override {}
    void present(const Monitor&) override {}
    [[nodiscard]] bool seen() const override { return false; }
    void wait_for_event(std::span<const int> input_fds, Clock::time_point deadline) override {
        wait_readable(input_fds, deadline);
    }
    void restore() noexcept override {}
};

}  // namespace

std::unique_ptr<Display> make_headless_display() { return std::make_unique<HeadlessDisplay>(); }

}  // namespace pc
