// SPDX-License-Identifier: MIT
// A run-time over a machine of its own: headless, keys from a script, the adapter and
// the process streams as the test says.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pc/machine/machine.hpp"
#include "screen/runtime.hpp"
#include "test_machine.hpp"

namespace screen::testing {

struct RigOptions {
    pc::Adapter adapter = pc::Adapter::vga;
    // Output to a terminal and keys typed there: the error report asks for a key.
    bool at_a_terminal = false;
    std::string snapshot_path;
};

[[nodiscard]] inline RigOptions on_adapter(pc::Adapter adapter) {
    RigOptions options;
    options.adapter = adapter;
    return options;
}
[[nodiscard]] inline RigOptions at_a_terminal() {
    RigOptions options;
    options.at_a_terminal = true;
    return options;
}
[[nodiscard]] inline RigOptions with_snapshot(std::string path) {
    RigOptions options;
    options.snapshot_path = std::move(path);
    return options;
}

class Rig {
public:
    explicit Rig(std::string_view keys = "", const RigOptions& options = {})
        : machine_(test_support::make_test_machine({options.adapter, keys, options.at_a_terminal, options.snapshot_path})),
          runtime_(std::make_unique<Runtime>(*machine_)) {}

    [[nodiscard]] Runtime& runtime() { return *runtime_; }
    [[nodiscard]] pc::Machine& machine() { return *machine_; }
    [[nodiscard]] const pc::Framebuffer& framebuffer() const { return machine_->framebuffer(); }

private:
    std::unique_ptr<pc::Machine> machine_;
    std::unique_ptr<Runtime> runtime_;
};

// The place the tests name as the caller (one per test file).
const Place here = Place::current();

}  // namespace screen::testing
