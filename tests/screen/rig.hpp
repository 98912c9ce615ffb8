// A run-time over a machine of its own: headless, keys from a script, the adapter and
// the process streams as the test says.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pc/backends/headless.hpp"
#include "pc/input/key_script.hpp"
#include "pc/machine/machine.hpp"
#include "screen/runtime.hpp"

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
    explicit Rig(std::string_view keys = "", RigOptions options = {}) {
        pc::Settings settings;
        settings.adapter = options.adapter;
        auto items = pc::parse_key_script(keys);
        // At a terminal there is no RETROPC_KEYS; the script only stands in for the typist.
        if (!options.at_a_terminal) settings.key_script = items;
        if (!options.snapshot_path.empty()) settings.snapshot_path = options.snapshot_path;
        const pc::ProcessStreams streams{options.at_a_terminal, options.at_a_terminal};
        machine_ = std::make_unique<pc::Machine>("trial", settings, streams, pc::make_headless_display(),
                                                 pc::make_script_source(items));
        runtime_ = std::make_unique<Runtime>(*machine_);
    }

    [[nodiscard]] Runtime& runtime() { return *runtime_; }
    [[nodiscard]] pc::Machine& machine() { return *machine_; }
    [[nodiscard]] const pc::Framebuffer& screen() const { return machine_->screen(); }

private:
    std::unique_ptr<pc::Machine> machine_;
    std::unique_ptr<Runtime> runtime_;
};

// The place the tests name as the caller (one per test file).
const Place here = Place::current();

}  // namespace screen::testing
