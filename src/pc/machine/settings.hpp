// SPDX-License-Identifier: MIT
// The platform's settings, read once from the RETROPC_* environment variables.
// A malformed value is a SettingsError naming the variable and the valid forms.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host/ascii_case.hpp"
#include "pc/host/printable.hpp"
#include "pc/input/key_script.hpp"
#include "pc/video/adapter.hpp"

namespace pc {

// RETROPC_HOLD: whether the last screen stays up after the program's end.
enum class Hold { when_ended_by_itself, always, never };

struct Settings {
    Adapter adapter = Adapter::vga;
    std::optional<std::string> display;  // the backend RETROPC_DISPLAY names; unset: the default choice
    std::optional<std::vector<ScriptItem>> key_script;  // set: the only source of input
    std::optional<std::string> snapshot_path;   // ends in .png
    std::optional<std::string> recording_path;  // ends in .gif
    std::optional<std::uint64_t> pixels_per_second;  // RETROPC_SPEED's rate; unset: no pace, or not set
    bool speed_given = false;  // RETROPC_SPEED was set; else the display's default pace
    Hold hold = Hold::when_ended_by_itself;
};

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Environment = std::function<std::optional<std::string>(const char* name)>;

[[nodiscard]] Settings read_settings(const Environment& environment);

// The paces a person steps through (Ctrl+F11, Ctrl+F12), slowest first; 0 is no pace.
struct PacePreset {
    std::string_view name;
    std::uint64_t writes_per_second;
};
inline constexpr std::array<PacePreset, 5> pace_presets{{
    {"xt", 1000}, {"at", 5000}, {"386", 20000}, {"486", 80000}, {"max", 0}}};
// Where a person watches, and where nobody does.
inline constexpr std::uint64_t watched_pace = 20000;
// The next preset slower (steps < 0) or faster than `pace`, one step at a time; a pace
// between presets steps to the neighbouring one.
[[nodiscard]] std::uint64_t stepped_pace(std::uint64_t pace, int steps);
// "386", "max" or the number, for the title and the page's box.
[[nodiscard]] std::string pace_name(std::uint64_t pace);
[[nodiscard]] Settings read_settings_from_process();
[[nodiscard]] Environment process_environment();

// For settings read elsewhere (a backend's own): the value, an empty one counting as unset.
[[nodiscard]] std::optional<std::string> setting_value(const Environment& environment, const char* name);

template <typename Choice>
struct SettingOption {
    std::string_view name;
    Choice value;
};

// The option `text` names, in any case; else a SettingsError naming the variable, the
// value as typed (made printable) and every valid name.
template <typename Choice>
[[nodiscard]] Choice parse_choice(const char* variable, std::string_view text,
                                  std::span<const SettingOption<Choice>> options) {
    for (const auto& option : options) {
        if (equal_ignoring_case(text, option.name)) return option.value;
    }
    std::string valid;
    for (const auto& option : options) {
        if (!valid.empty()) valid += ", ";
        valid += option.name;
    }
    throw SettingsError(std::string(variable) + ": unknown value \"" + printable(text) + "\" (valid: " + valid + ")");
}

}  // namespace pc
