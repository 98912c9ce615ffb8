// SPDX-License-Identifier: MIT
// Adapter detection: the fitted adapter to an adapter code, driver and mode number.
#include "graphics/detection.hpp"

#include <array>

namespace graphics {
namespace {

constexpr std::array<std::string_view, 6> names{"CGA", "EGAVGA", "IBM8514", "HERC", "ATT", "PC3270"};

// Every adapter code the table knows, with its driver and default mode.
constexpr std::array<Detection, 10> by_code{{
    {1, "CGA", 4},
    {2, "CGA", 5},
    {3, "EGAVGA", 1},
    {4, "EGAVGA", 0},
    {5, "EGAVGA", 0},
    {6, "IBM8514", 0},
    {7, "HERC", 0},
    {8, "ATT", 5},
    {9, "EGAVGA", 2},
    {10, "PC3270", 0},
}};

// Detection never reports 6 (IBM 8514) or 8 (AT&T): no adapter here maps to them.
std::optional<std::int16_t> code_of(pc::Adapter adapter) {
    switch (adapter) {
        case pc::Adapter::cga: return 1;
        case pc::Adapter::mcga: return 2;
        case pc::Adapter::ega: return 3;
        case pc::Adapter::ega64:
        case pc::Adapter::ega200: return 4;
        case pc::Adapter::egamono: return 5;
        case pc::Adapter::herc: return 7;
        case pc::Adapter::vga: return 9;
        case pc::Adapter::pc3270: return 10;
        case pc::Adapter::none: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Detection> driver_for_code(std::int16_t adapter_code) {
    if (adapter_code < 1 || adapter_code > static_cast<std::int16_t>(by_code.size())) return std::nullopt;
    return by_code[static_cast<std::size_t>(adapter_code - 1)];
}

std::optional<Detection> detect(pc::Adapter adapter) {
    const auto code = code_of(adapter);
    if (!code) return std::nullopt;
    return driver_for_code(*code);
}

std::span<const std::string_view> driver_names() { return names; }

std::string driver_file_name(std::string_view driver) { return std::string(driver) + ".BGI"; }

}  // namespace graphics
