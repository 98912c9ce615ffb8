// The table of backends: which were built, which the settings name, the default choice.
#pragma once

#include <memory>
#include <string>

#include "pc/display.hpp"
#include "pc/settings.hpp"

namespace pc {

struct DisplayContext {
    std::string program_name;
    const Settings* settings = nullptr;
    Environment environment;  // where a backend reads settings of its own
    bool stdin_is_terminal = false;
    bool stdout_is_terminal = false;
};

// Chooses and starts the backend that RETROPC_DISPLAY names, in any case, or the default
// one; throws SettingsError for a name it does not know, DisplayError saying why a named
// backend cannot start.
[[nodiscard]] std::unique_ptr<Display> make_display(const DisplayContext& context);

}  // namespace pc
