// The platform's settings, read once from the RETROPC_* environment variables.
// A malformed value is a SettingsError naming the variable and the valid forms.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/adapter.hpp"
#include "pc/key_script.hpp"

namespace pc {

enum class DisplayChoice { automatic, window, terminal, headless };
enum class Scaling { sharp, integer, smooth };
enum class Aspect { four_three, square };

struct Settings {
    Adapter adapter = Adapter::vga;
    DisplayChoice display = DisplayChoice::automatic;
    std::optional<std::vector<ScriptItem>> key_script;  // set: the only source of input
    std::optional<std::string> snapshot_path;   // ends in .png
    std::optional<std::string> recording_path;  // ends in .gif
    std::optional<std::uint64_t> pixels_per_second;  // unset: unpaced
    Scaling scaling = Scaling::sharp;
    Aspect aspect = Aspect::four_three;
};

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Environment = std::function<std::optional<std::string>(const char* name)>;

[[nodiscard]] Settings read_settings(const Environment& environment);
[[nodiscard]] Settings read_settings_from_process();

}  // namespace pc
