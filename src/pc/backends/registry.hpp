// SPDX-License-Identifier: MIT
// The table of backends: which were built, which the settings name, the default choice.
#pragma once

#include <memory>

#include "pc/machine/display.hpp"

namespace pc {

// Chooses and starts the backend that RETROPC_DISPLAY names, in any case, or the default
// one; throws SettingsError for a name it does not know, DisplayError saying why a named
// backend cannot start.
[[nodiscard]] std::unique_ptr<Display> make_display(const DisplayContext& context);

// The settings of every backend that was built, checked whatever the display, so that a
// typo is an error even where the setting would not be used; throws SettingsError.
void check_backend_settings(const Environment& environment);

}  // namespace pc
