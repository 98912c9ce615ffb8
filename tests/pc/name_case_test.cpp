// SPDX-License-Identifier: MIT
// Setting values and key names as a person types them: any case means the same, and a
// wrong one is still refused with the valid forms listed.
#include <gtest/gtest.h>

#include <map>

#include "pc/input/key_script.hpp"
#include "pc/machine/settings.hpp"

namespace pc {
namespace {

// Feeds setting values and key scripts in mixed case to their parsers and checks both the parsed
// result and the wording of refusals. Settings are read through a lookup function over a map
// rather than the process environment, so a test controls exactly which variables exist; one that
// is absent yields nullopt, not an empty string.
Settings read(const std::map<std::string, std::string>& variables) {
    return read_settings([&](const char* name) -> std::optional<std::string> {
        auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    });
}

TEST(NameCase, SettingValuesInAnyCase) {
    const Settings settings = read({{"RETROPC_ADAPTER", "EgA64"}});
    EXPECT_EQ(settings.adapter, Adapter::ega64);
    for (const char* max : {"MAX", "Max", "mAx"}) {
        // An empty rate is how "max" is expressed: no limit on the pixels per second.
        EXPECT_FALSE(read({{"RETROPC_SPEED", max}}).pixels_per_second.has_value()) << max;
    }
    EXPECT_EQ(read({{"RETROPC_ADAPTER", "PC3270"}}).adapter, Adapter::pc3270);
}

TEST(NameCase, AWrongValueInCapitalsIsShownAsTypedWithTheValidOnes) {
    const std::pair<const char*, const char*> cases[] = {
        {"RETROPC_ADAPTER", "RETROPC_ADAPTER: unknown adapter \"VGAX\" (valid: vga, mcga,"},
        {"RETROPC_SPEED", "RETROPC_SPEED: \"VGAX\" is not a pixel rate"},
    };
    for (const auto& [variable, expected] : cases) {
        try {
            (void)read({{variable, "VGAX"}});
            // Reached only if nothing was thrown; it records the failure and lets the next case
            // run.
            ADD_FAILURE() << variable << " accepted VGAX";
        } catch (const SettingsError& error) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // a prefix and leaves the rest of the message free.
            EXPECT_EQ(std::string(error.what()).rfind(expected, 0), 0u) << error.what();
        }
    }
}

TEST(NameCase, KeyNamesAndWaitsInAnyCase) {
    // One script checks the order of the items as well as the names. F10 is expected nine codes
    // after F1.
    const std::vector<ScriptItem> expected{enter_key, extended_key(scan::page_down), extended_key(scan::f1 + 9),
                                           KeyWait{5}, char_key(' ')};
    EXPECT_EQ(parse_key_script("<enter><PGDN><f10><WAIT:5><space>"), expected);
    // Typed characters keep their case: only the names in brackets are folded.
    EXPECT_EQ(parse_key_script("Vv"), (std::vector<ScriptItem>{char_key('V'), char_key('v')}));
}

TEST(NameCase, AnUnknownNameInAnyCaseStillListsTheNames) {
    try {
        (void)parse_key_script("<ENTRE>");
        ADD_FAILURE() << "<ENTRE> accepted";
    } catch (const KeyScriptError& error) {
        const std::string message = error.what();
        // The refused name must be quoted as typed, ahead of the list.
        EXPECT_NE(message.find("unknown key name <ENTRE>; names are Enter, Esc,"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace pc
