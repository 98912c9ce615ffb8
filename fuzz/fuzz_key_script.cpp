// SPDX-License-Identifier: MIT
// Fuzzes the RETROPC_KEYS parser. An accepted script printed back in canonical form parses
// to the same items; a refused one is a single printable line starting "RETROPC_KEYS: ".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/property.hpp"
#include "pc/input/key_script.hpp"

namespace {

// The names a script may spell, printed as a script writer would.
std::string key_text(pc::Key key) {
    if (key == pc::enter_key) return "<Enter>";
    if (key == pc::escape_key) return "<Esc>";
    if (key == pc::tab_key) return "<Tab>";
    if (key == pc::backspace_key) return "<Backspace>";
    if (key.extended()) {
        switch (key.scan) {
        case pc::scan::up: return "<Up>";
        case pc::scan::down: return "<Down>";
        case pc::scan::left: return "<Left>";
        case pc::scan::right: return "<Right>";
        case pc::scan::home: return "<Home>";
        case pc::scan::end: return "<End>";
        case pc::scan::page_up: return "<PgUp>";
        case pc::scan::page_down: return "<PgDn>";
        case pc::scan::insert: return "<Ins>";
        case pc::scan::del: return "<Del>";
        default: break;
        }
        fuzz::require(key.scan >= pc::scan::f1 && key.scan < pc::scan::f1 + 10, "an extended key has a name");
        return "<F" + std::to_string(key.scan - pc::scan::f1 + 1) + ">";
    }
    fuzz::require(key.code >= 0x20 && key.code <= 0x7E, "a typed character is printable");
    if (key.code == '<') return "<<";
    return std::string(1, static_cast<char>(key.code));
}

std::string print(const std::vector<pc::ScriptItem>& items) {
    std::string out;
    for (const auto& item : items) {
        if (const auto* key = std::get_if<pc::Key>(&item)) {
            out += key_text(*key);
        } else {
            out += "<wait:" + std::to_string(std::get<pc::KeyWait>(item).checks) + ">";
        }
    }
    return out;
}

void check_error_line(std::string_view message) {
    fuzz::require(message.starts_with("RETROPC_KEYS: "), "an error starts with RETROPC_KEYS: ");
    for (const char c : message) {
        fuzz::require(c >= 0x20 && c <= 0x7E, "an error is one line of printable text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    std::vector<pc::ScriptItem> items;
    try {
        items = pc::parse_key_script(script);
    } catch (const pc::KeyScriptError& error) {
        check_error_line(error.what());
        return 0;
    }
    const std::string printed = print(items);
    try {
        fuzz::require(pc::parse_key_script(printed) == items, "a printed script parses to the same items");
    } catch (const pc::KeyScriptError&) {
        fuzz::require(false, "a printed script is accepted");
    }
    return 0;
}
