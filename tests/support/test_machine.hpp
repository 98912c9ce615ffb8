// SPDX-License-Identifier: MIT
// A fresh machine for one test: headless, on a clock the test steps, its keys from a
// script, the adapter and the process streams as the test says. Nothing of the process's
// environment reaches it.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/backends/headless.hpp"
#include "pc/host/clock.hpp"
#include "pc/input/key_script.hpp"
#include "pc/machine/machine.hpp"

namespace test_support {

// Time that passes only when the test steps it, or when the machine waits: a wait moves
// the clock to its deadline at once and only takes what is ready.
class SteppedClock final : public pc::Clock {
public:
    [[nodiscard]] time_point now() const override { return now_; }
    [[nodiscard]] time_point wait_until(time_point deadline) override {
        ++waits_;
        if (deadline > now_) now_ = deadline;
        return std::chrono::steady_clock::now();
    }
    void step(duration time) { now_ += time; }
    // The waits the machine began: its sleeps.
    [[nodiscard]] int waits() const { return waits_; }

private:
    time_point now_ = time_point{} + std::chrono::hours(1);
    int waits_ = 0;
};

// The clock of the machines that name none: stepped, shared by the process's tests.
[[nodiscard]] inline SteppedClock& shared_stepped_clock() {
    static SteppedClock clock;
    return clock;
}

struct MachineOptions {
    pc::Adapter adapter = pc::Adapter::vga;
    std::string_view keys{};
    // Output to a terminal and keys typed there: the script only stands in for the typist.
    bool at_a_terminal = false;
    std::string snapshot_path{};
    pc::Clock* clock = nullptr;  // the shared stepped clock when none is named
};

[[nodiscard]] inline std::unique_ptr<pc::Machine> make_test_machine(const MachineOptions& options = {}) {
    pc::Settings settings;
    settings.adapter = options.adapter;
    auto items = pc::parse_key_script(options.keys);
    // At a terminal there is no RETROPC_KEYS; the script only stands in for the typist.
    if (!options.at_a_terminal) settings.key_script = items;
    if (!options.snapshot_path.empty()) settings.snapshot_path = options.snapshot_path;
    const pc::ProcessStreams streams{options.at_a_terminal, options.at_a_terminal};
    pc::Clock& clock = options.clock != nullptr ? *options.clock : shared_stepped_clock();
    return std::make_unique<pc::Machine>("trial", settings, streams, pc::make_headless_display(),
                                         pc::make_script_source(items), std::vector<std::unique_ptr<pc::InputSource>>{},
                                         clock);
}

}  // namespace test_support
