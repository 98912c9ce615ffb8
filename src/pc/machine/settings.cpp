// SPDX-License-Identifier: MIT
#include "pc/machine/settings.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "pc/capture/monitor_recording.hpp"
#include "pc/host/ascii_case.hpp"

namespace pc {
namespace {

constexpr std::string_view speed_forms =
    "(valid: xt, at, 386, 486, max, or a whole number of pixel writes a second from 1)";

// A preset by name, or a whole number from 1; 0 stands for max.
std::uint64_t parse_speed(const std::string& text) {
    // Names are tried before digits, so "386" is the preset of 20000 writes a second, while "387"
    // is read as 387 writes.
    for (const auto& preset : pace_presets) {
        if (equal_ignoring_case(text, preset.name)) return preset.writes_per_second;
    }
    std::uint64_t value = 0;
    // Empty text has no digit to fail on in the loop, so it starts out as refused.
    bool digits = !text.empty();
    for (char c : text) {
        // The bound is tested before the multiplication, so value * 10 + 9 still fits in 64 bits.
        // The largest number accepted is 18446744073709551609.
        if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10) {
            digits = false;
            break;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // A typed 0 is refused, because the caller would take a returned 0 for max.
    if (!digits || value == 0) {
        throw SettingsError("RETROPC_SPEED: \"" + printable(text) + "\" is not a pixel rate " + std::string(speed_forms));
    }
    return value;
}

constexpr std::array<SettingOption<Hold>, 3> holds{{
    {"auto", Hold::when_ended_by_itself},
    {"yes", Hold::always},
    {"no", Hold::never},
}};

// A device or a FIFO that exists is written in place, whatever its name (/dev/stdout).
bool names_device_or_fifo(const std::string& path) {
    struct stat status {};
    // stat follows links, so a link to a device counts as one. A path that does not exist, or a
    // folder, goes on to the extension check.
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// A file name with the given extension in any case and a name before it: "x.GIF" and
// "/x.gif" are, ".gif", "out/.gif" and "out/" are not; or a device or FIFO.
std::string parse_picture_path(const char* variable, const std::string& text, std::string_view extension) {
    if (names_device_or_fifo(text)) return text;
    // Without a slash rfind gives npos, and adding 1 wraps it to 0. "out/x.gif" gives 4.
    const std::size_t name_start = text.rfind('/') + 1;  // 0 without a folder
    // "out/.gif" has 8 characters, and 4 + 4 is not less than that, so it has no name; "out/x.gif"
    // has 9 and passes.
    const bool named = text.size() > name_start + extension.size();
    // The length is tested first, or the iterator could point before the start of a short text.
    // Only the typed character is lowered, so `extension` must be given in lower case; the cast
    // keeps negative chars out of tolower.
    const bool extended = text.size() >= extension.size() &&
                          std::equal(extension.begin(), extension.end(), text.end() - std::ptrdiff_t(extension.size()),
                                     [](char wanted, char c) { return wanted == std::tolower(static_cast<unsigned char>(c)); });
    if (!named || !extended) {
        throw SettingsError(std::string(variable) + ": \"" + printable(text) + "\" does not name a " +
                            std::string(extension) + " file (FILE" + std::string(extension) + " in any case, or a device)");
    }
    return text;
}

}  // namespace

std::optional<std::string> setting_value(const Environment& environment, const char* name) {
    auto value = environment(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

// Each variable is handled on its own, and an unset one leaves the default in place. The first bad
// value throws, so a caller never gets half-read settings.
Settings read_settings(const Environment& environment) {
    Settings settings;
    if (auto text = setting_value(environment, "RETROPC_ADAPTER")) {
        // Lowered first, so that the case in which the name was typed does not matter.
        auto adapter = parse_adapter(ascii_lowercase(*text));
        if (!adapter) {
            throw SettingsError("RETROPC_ADAPTER: unknown adapter \"" + *text + "\" (valid: " + adapter_name_list() + ")");
        }
        settings.adapter = *adapter;
    }
    settings.display = setting_value(environment, "RETROPC_DISPLAY");  // the backends' table knows the names
    if (auto text = setting_value(environment, "RETROPC_KEYS")) {
        try {
            settings.key_script = parse_key_script(*text);
        } catch (const KeyScriptError& error) {
            // Rethrown as a SettingsError, so that a bad script reaches the caller as the other
            // bad values do.
            throw SettingsError(error.what());
        }
    }
    if (auto text = setting_value(environment, "RETROPC_SNAPSHOT")) {
        settings.snapshot_path = parse_picture_path("RETROPC_SNAPSHOT", *text, ".png");
    }
    if (auto text = setting_value(environment, "RETROPC_RECORD")) {
        // Comes before the path check: a build without recordings says so whatever the path looks
        // like.
        if (!recordings_built()) throw SettingsError("RETROPC_RECORD: this build has no recordings (no GIF writer)");
        settings.recording_path = parse_picture_path("RETROPC_RECORD", *text, ".gif");
    }
    if (auto text = setting_value(environment, "RETROPC_SPEED")) {
        // Set for max as well. Both max and an unset variable leave pixels_per_second empty, and
        // this flag alone tells them apart.
        settings.speed_given = true;
        if (const auto rate = parse_speed(*text); rate != 0) settings.pixels_per_second = rate;
    }
    if (auto text = setting_value(environment, "RETROPC_HOLD")) {
        // Hold is spelled out because an array does not convert to a span while a template
        // argument is being deduced.
        settings.hold = parse_choice<Hold>("RETROPC_HOLD", *text, holds);
    }
    return settings;
}

// Steps past either end of the presets stop there, and 0 steps return the pace unchanged.
std::uint64_t stepped_pace(std::uint64_t pace, int steps) {
    // Ordered slowest first, with no pace (0) the fastest of all.
    const auto rank = [](std::uint64_t rate) { return rate == 0 ? UINT64_MAX : rate; };
    for (; steps > 0; --steps) {
        // The presets run from slow to fast, so the first one strictly faster is the neighbour:
        // 20000 and 30000 both step to 80000, and 80000 steps to 0. From 0 nothing is faster.
        const auto faster = std::find_if(pace_presets.begin(), pace_presets.end(),
                                         [&](const PacePreset& p) { return rank(p.writes_per_second) > rank(pace); });
        if (faster == pace_presets.end()) break;
        pace = faster->writes_per_second;
    }
    for (; steps < 0; ++steps) {
        // The same search from the fast end: 0 steps down to 80000 and 30000 to 20000. A pace of
        // 500 has no slower preset and stays.
        const auto slower = std::find_if(pace_presets.rbegin(), pace_presets.rend(),
                                         [&](const PacePreset& p) { return rank(p.writes_per_second) < rank(pace); });
        if (slower == pace_presets.rend()) break;
        pace = slower->writes_per_second;
    }
    return pace;
}

std::string pace_name(std::uint64_t pace) {
    // Gives back the name parse_speed() accepts for the same pace: 20000 is "386" and 0 is "max",
    // while 30000 has no preset and becomes its digits.
    for (const auto& preset : pace_presets) {
        if (preset.writes_per_second == pace) return std::string(preset.name);
    }
    return std::to_string(pace);
}

Environment process_environment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        // A null pointer must not reach the std::string constructor, so an unset variable is told
        // apart here.
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

Settings read_settings_from_process() { return read_settings(process_environment()); }

}  // namespace pc
