// The window's own settings, read when the window is the display: RETROPC_SCALE and
// RETROPC_ASPECT. Other displays never look at them.
#pragma once

#include "pc/picture_scaler.hpp"
#include "pc/settings.hpp"

namespace pc {

enum class Aspect { four_three, square };

struct WindowSettings {
    Scaling scaling = Scaling::sharp;
    Aspect aspect = Aspect::four_three;
};

// Throws SettingsError for a value it does not know, listing the valid ones.
[[nodiscard]] WindowSettings read_window_settings(const Environment& environment);

}  // namespace pc
