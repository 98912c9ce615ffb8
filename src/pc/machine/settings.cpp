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

std::uint64_t parse_speed(const std::string& text) {
    std::uint64_t value = 0;
    bool digits = !text.empty();
    for (char c : text) {
        if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10) {
            digits = false;
            break;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (!digits || value == 0) {
        throw SettingsError("RETROPC_SPEED: \"" + text +
                            "\" is not a pixel rate (a whole number of pixel writes a second, at least 1, or max)");
    }
    return value;
}

// A device or a FIFO that exists is written in place, whatever its name (/dev/stdout).
bool names_device_or_fifo(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// A file name with the given extension in any case and a name before it: "x.GIF" and
// "/x.gif" are, ".gif", "out/.gif" and "out/" are not; or a device or FIFO.
std::string parse_picture_path(const char* variable, const std::string& text, std::string_view extension) {
    if (names_device_or_fifo(text)) return text;
    const std::size_t name_start = text.rfind('/') + 1;  // 0 without a folder
    const bool named = text.size() > name_start + extension.size();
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
            throw SettingsError(error.what());
        }
    }
    if (auto text = setting_value(environment, "RETROPC_SNAPSHOT")) {
        settings.snapshot_path = parse_picture_path("RETROPC_SNAPSHOT", *text, ".png");
    }
    if (auto text = setting_value(environment, "RETROPC_RECORD")) {
        if (!recordings_built()) throw SettingsError("RETROPC_RECORD: this build has no recordings (no GIF writer)");
        settings.recording_path = parse_picture_path("RETROPC_RECORD", *text, ".gif");
    }
    if (auto text = setting_value(environment, "RETROPC_SPEED"); text && !equal_ignoring_case(*text, "max")) {
        settings.pixels_per_second = parse_speed(*text);
    }
    return settings;
}

Environment process_environment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

Settings read_settings_from_process() { return read_settings(process_environment()); }

}  // namespace pc
