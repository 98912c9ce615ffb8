// SPDX-License-Identifier: MIT
// The table of adapters a user can fit with RETROPC_ADAPTER.
#include "pc/video/adapter.hpp"

#include <array>

namespace pc {
namespace {

// One table pairs an adapter's typed name with its enum value and a description, and the functions
// below answer by walking it front to back. Its order is therefore the order of the joined list. A
// new enumerator needs a row here, with the array's size raised to match.
constexpr std::array<AdapterName, 10> names{{
    {"vga", Adapter::vga, "VGA, colour display"},
    {"mcga", Adapter::mcga, "MCGA"},
    {"ega", Adapter::ega, "EGA, 256 KB, enhanced colour display"},
    {"ega64", Adapter::ega64, "EGA, 64 KB, enhanced colour display"},
    {"ega200", Adapter::ega200, "EGA on a 200-line colour display"},
    {"egamono", Adapter::egamono, "EGA on a monochrome display"},
    {"cga", Adapter::cga, "CGA"},
    {"herc", Adapter::herc, "Hercules, graphics extension resident"},
    {"pc3270", Adapter::pc3270, "3270 PC"},
    {"none", Adapter::none, "no adapter that is recognised"},
}};

}  // namespace

std::span<const AdapterName> adapter_names() { return names; }

std::optional<Adapter> parse_adapter(std::string_view name) {
    for (const auto& entry : names) {
        // The match is exact, case included: "ega" finds the EGA, "EGA" gives nullopt.
        if (entry.name == name) return entry.adapter;
    }
    return std::nullopt;
}

std::string_view adapter_name(Adapter adapter) {
    for (const auto& entry : names) {
        if (entry.adapter == adapter) return entry.name;
    }
    // Reached only by a value that has no row in the table.
    return "?";
}

std::string adapter_name_list() {
    std::string list;
    for (const auto& entry : names) {
        if (!list.empty()) list += ", ";
        list += entry.name;
    }
    return list;
}

}  // namespace pc
