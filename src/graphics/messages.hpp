// SPDX-License-Identifier: MIT
// The message table of grapherrormsg, as a pure function of the code and the file names
// that the file-name forms carry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace graphics {

[[nodiscard]] std::string error_message(std::int16_t code, std::string_view driver_file, std::string_view font_file);

}  // namespace graphics
