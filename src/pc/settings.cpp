/*
 * Builds the settings from named text values that a lookup function supplies, so the process's own
 * environment is just one possible source. The variables are read one after another; an unset or
 * empty one keeps its default, and the first malformed one ends the reading with a SettingsError.
 * Nothing is kept between calls.
 */
#include "pc/settings.hpp"

#include <cstdlib>

#include "pc/ascii_case.hpp"

namespace pc {
namespace {

std::uint64_t parse_speed(const std::string& text) {
    std::uint64_t value = 0;
    bool digits = !text.empty();
    for (char c : text) {
        // Checked before the digit is added: beyond this bound, value * 10 + 9 could wrap round
        // and pass as a small rate.
        if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10) {
            digits = false;
            break;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Zero is no rate to pace by; no pace is asked for with max, which the caller handles before
    // coming here.
    if (!digits || value == 0) {
        throw SettingsError("RETROPC_SPEED: \"" + text +
                            "\" is not a pixel rate (a whole number of pixel writes a second, at least 1, or max)");
    }
    return value;
}

}  // namespace

std::optional<std::string> setting_value(const Environment& environment, const char* name) {
    auto value = environment(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

Settings read_settings(const Environment& environment) {
    Settings settings;
    if (auto text = setting_value(environment, "RETROPC_ADAPTER")) {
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
            // Callers then have one exception type to catch for a bad value.
            throw SettingsError(error.what());
        }
    }
    if (auto text = setting_value(environment, "RETROPC_SNAPSHOT")) settings.snapshot_path = *text;
    // Max skips the parser and leaves pixels_per_second unset, just as a missing variable does.
    if (auto text = setting_value(environment, "RETROPC_SPEED"); text && !equal_ignoring_case(*text, "max")) {
        settings.pixels_per_second = parse_speed(*text);
    }
    return settings;
}

Environment process_environment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        // Copied into a string, so the result does not depend on the environment's own storage.
        return std::string(value);
    };
}

Settings read_settings_from_process() { return read_settings(process_environment()); }

}  // namespace pc
