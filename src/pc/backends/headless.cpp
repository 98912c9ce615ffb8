// The headless backend: nothing is shown and no keys come from it; waiting is a poll on
// the input descriptor. Needs no SDL and no terminal. Snapshots are the core's.
#include "pc/backends/headless.hpp"

#include <poll.h>

#include <thread>

namespace pc {
namespace {

class HeadlessDisplay final : public Display {
public:
    void enter_graphics(const VideoMode&) override {}
    void leave_graphics() override {}
    void present(const Framebuffer&, const Palette&) override {}
    DisplayEvents poll(KeyQueue&) override { return {}; }
    [[nodiscard]] bool feeds_keys() const override { return false; }
    void wait_for_event(int input_fd, Clock::time_point deadline) override {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return;
        if (input_fd < 0) {
            std::this_thread::sleep_until(deadline);
            return;
        }
        pollfd request{input_fd, POLLIN, 0};
        ::poll(&request, 1, static_cast<int>(left.count()));
    }
    void restore() noexcept override {}
};

}  // namespace

std::unique_ptr<Display> make_headless_display() { return std::make_unique<HeadlessDisplay>(); }

}  // namespace pc
