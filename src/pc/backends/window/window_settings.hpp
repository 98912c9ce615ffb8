// SPDX-License-Identifier: MIT
// The window's own settings: RETROPC_SCALE, RETROPC_ASPECT and RETROPC_RENDERER. Checked
// at start whatever the display, used only by the window.
#pragma once

#include "pc/machine/settings.hpp"
#include "pc/video/picture_scaler.hpp"

namespace pc {

enum class Aspect { four_three, square };
// How the window draws: automatic picks the surface where no GPU would draw.
enum class Renderer { automatic, surface, accelerated };

struct WindowSettings {
    Scaling scaling = Scaling::sharp;
    Aspect aspect = Aspect::four_three;
    Renderer renderer = Renderer::automatic;
};

// Throws SettingsError for a value it does not know, listing the valid ones.
[[nodiscard]] WindowSettings read_window_settings(const Environment& environment);

}  // namespace pc
