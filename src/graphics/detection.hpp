// SPDX-License-Identifier: MIT
// Which driver and mode the library picks for the fitted adapter, and the table of driver
// names. Pure functions of the adapter: no files, no machine state.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pc/video/adapter.hpp"

namespace graphics {

struct Detection {
    std::int16_t adapter_code = 0;  // 1 CGA ... 10 PC3270
    std::string_view driver;        // an entry of driver_names()
    std::int16_t mode = 0;
    friend bool operator==(const Detection&, const Detection&) = default;
};

// Adapter code 5: an EGA on a monochrome display, whose mode 0 differs from the colour one.
inline constexpr std::int16_t ega_mono_code = 5;

// Nothing when the adapter is not one the library recognises.
[[nodiscard]] std::optional<Detection> detect(pc::Adapter adapter);
// "CGA", "EGAVGA", "IBM8514", "HERC", "ATT", "PC3270".
[[nodiscard]] std::span<const std::string_view> driver_names();
// The table's entry for an adapter code, 1 to 10 (6 IBM8514 and 8 ATT included).
[[nodiscard]] std::optional<Detection> driver_for_code(std::int16_t adapter_code);
// "EGAVGA" -> "EGAVGA.BGI".
[[nodiscard]] std::string driver_file_name(std::string_view driver);

}  // namespace graphics
