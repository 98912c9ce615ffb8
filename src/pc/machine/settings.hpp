// The platform's settings, read once from the RETROPC_* environment variables.
// A malformed value is a SettingsError naming the variable and the valid forms.
#pragma once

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

struct Settings {
    Adapter adapter = Adapter::vga;
    std::optional<std::string> display;  // the backend RETROPC_DISPLAY names; unset: the default choice
    std::optional<std::vector<ScriptItem>> key_script;  // set: the only source of input
    std::optional<std::string> snapshot_path;   // ends in .png
    std::optional<std::string> recording_path;  // ends in .gif
    std::optional<std::uint64_t> pixels_per_second;  // unset: unpaced
};

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Environment = std::function<std::optional<std::string>(const char* name)>;

[[nodiscard]] Settings read_settings(const Environment& environment);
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
