// SPDX-License-Identifier: MIT
// The window's own settings: defaults, every value in any case, and one clear line for a
// bad one, listing the valid forms.
#include "pc/backends/window/window_settings.hpp"

#include <gtest/gtest.h>

#include <map>

namespace pc {
namespace {

// Reads the settings from a map instead of the process environment, so the result does not depend
// on the machine running the test. A name missing from the map counts as unset. The lambda holds
// its own copy of the map.
WindowSettings read(std::map<std::string, std::string> variables) {
    return read_window_settings([variables](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    });
}

TEST(WindowSettings, DefaultsWhenUnsetOrEmpty) {
    // The first map makes each lookup return nullopt, the second returns a string for all three
    // names; both must lead to the same defaults.
    for (const auto& variables : {std::map<std::string, std::string>{},
                                  std::map<std::string, std::string>{{"RETROPC_SCALE", ""}, {"RETROPC_ASPECT", ""}, {"RETROPC_RENDERER", ""}}}) {
        const WindowSettings settings = read(variables);
        EXPECT_EQ(settings.scaling, Scaling::sharp);
        EXPECT_EQ(settings.aspect, Aspect::four_three);
        EXPECT_EQ(settings.renderer, Renderer::automatic);
    }
}

// Each read sets one variable only. Sharp, 4:3 and auto are also the defaults, so for them the
// check shows that the spelling is accepted, not that it changes anything.
TEST(WindowSettings, EveryValueInAnyCase) {
    EXPECT_EQ(read({{"RETROPC_SCALE", "smooth"}}).scaling, Scaling::smooth);
    EXPECT_EQ(read({{"RETROPC_SCALE", "Integer"}}).scaling, Scaling::integer);
    EXPECT_EQ(read({{"RETROPC_SCALE", "SHARP"}}).scaling, Scaling::sharp);
    EXPECT_EQ(read({{"RETROPC_ASPECT", "SQUARE"}}).aspect, Aspect::square);
    EXPECT_EQ(read({{"RETROPC_ASPECT", "4:3"}}).aspect, Aspect::four_three);
    EXPECT_EQ(read({{"RETROPC_RENDERER", "Surface"}}).renderer, Renderer::surface);
    EXPECT_EQ(read({{"RETROPC_RENDERER", "ACCELERATED"}}).renderer, Renderer::accelerated);
    EXPECT_EQ(read({{"RETROPC_RENDERER", "auto"}}).renderer, Renderer::automatic);
}

TEST(WindowSettings, AMalformedValueNamesTheVariableAndTheValidForms) {
    const std::pair<std::map<std::string, std::string>, std::string> cases[] = {
        {{{"RETROPC_SCALE", "2x"}}, "RETROPC_SCALE: unknown value \"2x\" (valid: sharp, integer, smooth)"},
        {{{"RETROPC_ASPECT", "16:9"}}, "RETROPC_ASPECT: unknown value \"16:9\" (valid: 4:3, square)"},
        {{{"RETROPC_RENDERER", "gpu"}}, "RETROPC_RENDERER: unknown value \"gpu\" (valid: auto, surface, accelerated)"},
    };
    for (const auto& [variables, expected] : cases) {
        try {
            (void)read(variables);
            // Reached only when no exception was thrown. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << expected << ": accepted";
        } catch (const SettingsError& error) {
            // The expected side is a std::string, so this compares the text and not the pointers.
            EXPECT_EQ(error.what(), expected);
        }
    }
}

}  // namespace
}  // namespace pc
