// The headless backend: nothing is shown and no keys come from it; waiting is a wait on
// the input descriptor. Needs no SDL and no terminal. Snapshots are the core's.
#include "pc/backends/headless.hpp"

#include "pc/wait_readable.hpp"

namespace pc {
namespace {

class HeadlessDisplay final : public Display {
public:
    void show_mode(const MonitorMode&) override {}
    void present(const Monitor&) override {}
    DisplayEvents poll(KeyQueue&) override { return {}; }
    [[nodiscard]] bool feeds_keys() const override { return false; }
    void wait_for_event(int input_fd, Clock::time_point deadline) override { wait_readable({input_fd}, deadline); }
    void restore() noexcept override {}
};

}  // namespace

std::unique_ptr<Display> make_headless_display() { return std::make_unique<HeadlessDisplay>(); }

}  // namespace pc
