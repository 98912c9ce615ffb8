// SPDX-License-Identifier: MIT
#include "pc/backends/window/window_settings.hpp"

#include <array>

namespace pc {
namespace {

// Turns three environment settings into the window's scaling, aspect and renderer choices. Each
// table pairs the accepted words with their enum values, and read_window_settings looks up the
// text of each variable in its own table.
constexpr std::array<SettingOption<Scaling>, 3> scalings{{
    {"sharp", Scaling::sharp},
    {"integer", Scaling::integer},
    {"smooth", Scaling::smooth},
}};
constexpr std::array<SettingOption<Aspect>, 2> aspects{{
    {"4:3", Aspect::four_three},
    {"square", Aspect::square},
}};
constexpr std::array<SettingOption<Renderer>, 3> renderers{{
    {"auto", Renderer::automatic},
    {"surface", Renderer::surface},
    {"accelerated", Renderer::accelerated},
}};

}  // namespace

WindowSettings read_window_settings(const Environment& environment) {
    // Starts from the struct's defaults, so a variable without a value keeps its own. An unknown
    // word throws, so the first bad one in this order is reported.
    WindowSettings settings;
    if (auto text = setting_value(environment, "RETROPC_SCALE")) {
        settings.scaling = parse_choice<Scaling>("RETROPC_SCALE", *text, scalings);
    }
    if (auto text = setting_value(environment, "RETROPC_ASPECT")) {
        settings.aspect = parse_choice<Aspect>("RETROPC_ASPECT", *text, aspects);
    }
    if (auto text = setting_value(environment, "RETROPC_RENDERER")) {
        settings.renderer = parse_choice<Renderer>("RETROPC_RENDERER", *text, renderers);
    }
    return settings;
}

}  // namespace pc
