// SPDX-License-Identifier: MIT
// Reading RETROPC_* settings: defaults, every valid value, and one clear line for a bad one.
#include "pc/machine/settings.hpp"

#include <gtest/gtest.h>

#include <map>

namespace pc {
namespace {

// Settings are read from a map instead of the process environment, so the tests can't disturb one
// another and need no order. The helper read hands read_settings a lookup that answers nullopt for
// a missing name and a copy of the value otherwise, which keeps unset and empty apart. A bad value
// makes read_settings throw a SettingsError, and error_of turns that into its text for comparison.
// The tests go from defaults through valid values to the exact wording of the errors.
Settings read(std::map<std::string, std::string> variables) {
    return read_settings([&](const char* name) -> std::optional<std::string> {
        auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    });
}

std::string error_of(std::map<std::string, std::string> variables) {
    try {
        (void)read(std::move(variables));
    } catch (const SettingsError& error) {
        return error.what();
    }
    // No expected message begins with this word, so a bad value that gets through fails the
    // comparison and shows why.
    return "accepted";
}

TEST(Settings, DefaultsWhenUnsetOrEmpty) {
    // The empty map stands for unset variables; the second map sets them to empty text, which must
    // give the same defaults and no error.
    for (const auto& variables : {std::map<std::string, std::string>{},
                                  std::map<std::string, std::string>{{"RETROPC_ADAPTER", ""},
                                                                     {"RETROPC_KEYS", ""},
                                                                     {"RETROPC_DISPLAY", ""},
                                                                     {"RETROPC_SNAPSHOT", ""},
                                                                     {"RETROPC_RECORD", ""},
                                                                     {"RETROPC_SPEED", ""}}}) {
        const Settings settings = read(variables);
        EXPECT_EQ(settings.adapter, Adapter::vga);
        EXPECT_FALSE(settings.display.has_value());
        EXPECT_FALSE(settings.key_script.has_value());
        EXPECT_FALSE(settings.snapshot_path.has_value());
        EXPECT_FALSE(settings.recording_path.has_value());
        EXPECT_FALSE(settings.pixels_per_second.has_value());
    }
}

// The names come from the table itself, so an adapter added there is tested without a change here.
TEST(Settings, EveryAdapterNameIsAccepted) {
    for (const auto& entry : adapter_names()) {
        EXPECT_EQ(read({{"RETROPC_ADAPTER", std::string(entry.name)}}).adapter, entry.adapter) << entry.name;
    }
}

TEST(Settings, ValidValuesAreRead) {
    const Settings settings = read({{"RETROPC_DISPLAY", "headless"},
                                    {"RETROPC_KEYS", "v<wait:3>x"},
                                    {"RETROPC_SNAPSHOT", "out.png"},
                                    {"RETROPC_SPEED", "12000"}});
    EXPECT_EQ(settings.display, "headless");
    // The key v, the wait and the key x are three steps; the text between the angle brackets
    // counts as one.
    EXPECT_EQ(settings.key_script->size(), 3u);
    EXPECT_EQ(settings.snapshot_path, "out.png");
    EXPECT_EQ(settings.pixels_per_second, 12000u);
    // The word max means no limit, and so reads the same as an unset speed.
    EXPECT_FALSE(read({{"RETROPC_SPEED", "max"}}).pixels_per_second.has_value());
}

TEST(Settings, PicturePathsEndInTheirExtensionInAnyCase) {
    // The name needs something before its extension: "../.x.gif" passes because the part before
    // the last dot is ".x", whereas a bare ".gif" is refused in the test of malformed values.
    for (const char* path : {"out.gif", "Out.GIF", "/x.gif", "some folder/a.Gif", "../.x.gif"}) {
        EXPECT_EQ(read({{"RETROPC_RECORD", path}}).recording_path, path);
    }
    for (const char* path : {"shot.png", "SHOT.PNG", "/tmp/s.Png"}) {
        EXPECT_EQ(read({{"RETROPC_SNAPSHOT", path}}).snapshot_path, path);
    }
    // A device is written in place, whatever its name.
    EXPECT_EQ(read({{"RETROPC_SNAPSHOT", "/dev/full"}}).snapshot_path, "/dev/full");
    // No extension is needed here, but that goes for devices and not for whatever exists: the
    // folder /tmp is refused below.
    EXPECT_EQ(read({{"RETROPC_RECORD", "/dev/null"}}).recording_path, "/dev/null");
}

TEST(Settings, MalformedValuesNameTheVariableAndTheValidForms) {
    struct Case {
        const char* variable;
        const char* value;
        const char* expected;
    };
    // The whole value has to fit: "vga2" fails although "vga" is valid, and "x.gif.tmp" fails
    // because just the last extension counts. The long speed is more than 64 bits can hold and
    // must be refused, not wrapped round. Several texts stop before the list of valid forms, since
    // only the beginning is compared.
    const Case cases[] = {
        {"RETROPC_ADAPTER", "vga2",
         "RETROPC_ADAPTER: unknown adapter \"vga2\" (valid: vga, mcga, ega, ega64, ega200, egamono, cga, herc, pc3270, "
         "none)"},
        {"RETROPC_SPEED", "0", "RETROPC_SPEED: \"0\" is not a pixel rate"},
        {"RETROPC_SPEED", "fast", "RETROPC_SPEED: \"fast\" is not a pixel rate"},
        {"RETROPC_SPEED", "99999999999999999999999", "RETROPC_SPEED: \"99999999999999999999999\" is not a pixel rate"},
        {"RETROPC_KEYS", "<nope>", "RETROPC_KEYS: at offset 0: unknown key name <nope>"},
        {"RETROPC_SNAPSHOT", "x.jpg", "RETROPC_SNAPSHOT: \"x.jpg\" does not name a .png file (FILE.png in any case, or a device)"},
        {"RETROPC_SNAPSHOT", ".png", "RETROPC_SNAPSHOT: \".png\" does not name a .png file"},
        {"RETROPC_SNAPSHOT", "out.gif", "RETROPC_SNAPSHOT: \"out.gif\" does not name a .png file"},
        {"RETROPC_RECORD", "x.png", "RETROPC_RECORD: \"x.png\" does not name a .gif file (FILE.gif in any case, or a device)"},
        {"RETROPC_RECORD", ".gif", "RETROPC_RECORD: \".gif\" does not name a .gif file"},
        {"RETROPC_RECORD", "out/.GIF", "RETROPC_RECORD: \"out/.GIF\" does not name a .gif file"},
        {"RETROPC_RECORD", "out/", "RETROPC_RECORD: \"out/\" does not name a .gif file"},
        {"RETROPC_RECORD", "x.gif.tmp", "RETROPC_RECORD: \"x.gif.tmp\" does not name a .gif file"},
        {"RETROPC_RECORD", "gif", "RETROPC_RECORD: \"gif\" does not name a .gif file"},
        {"RETROPC_RECORD", "/tmp", "RETROPC_RECORD: \"/tmp\" does not name a .gif file"},
        {"RETROPC_RECORD", "a\nb.txt", "RETROPC_RECORD: \"a\\x0Ab.txt\" does not name a .gif file"},
    };
    for (const auto& c : cases) {
        const std::string message = error_of({{c.variable, c.value}});
        // Searching backwards from position 0 can match at the very start alone, so this asks
        // whether the message begins with the expected text.
        EXPECT_EQ(message.rfind(c.expected, 0), 0u) << message;
        // A newline inside the value must come out escaped, as \x0A, or the message would break
        // into two lines.
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
    }
}

}  // namespace
}  // namespace pc
