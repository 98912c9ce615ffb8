// A fresh machine for one test: headless, its keys from a script, the adapter and the
// process streams as the test says. Nothing of the process's environment reaches it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pc/backends/headless.hpp"
#include "pc/input/key_script.hpp"
#include "pc/machine/machine.hpp"

namespace test_support {

struct MachineOptions {
    pc::Adapter adapter = pc::Adapter::vga;
    std::string_view keys;
    // Output to a terminal and keys typed there: the script only stands in for the typist.
    bool at_a_terminal = false;
    std::string snapshot_path;
};

[[nodiscard]] inline std::unique_ptr<pc::Machine> make_test_machine(const MachineOptions& options = {}) {
    pc::Settings settings;
    settings.adapter = options.adapter;
    auto items = pc::parse_key_script(options.keys);
    // At a terminal there is no RETROPC_KEYS; the script only stands in for the typist.
    if (!options.at_a_terminal) settings.key_script = items;
    if (!options.snapshot_path.empty()) settings.snapshot_path = options.snapshot_path;
    const pc::ProcessStreams streams{options.at_a_terminal, options.at_a_terminal};
    return std::make_unique<pc::Machine>("trial", settings, streams, pc::make_headless_display(),
                                         pc::make_script_source(items));
}

}  // namespace test_support
