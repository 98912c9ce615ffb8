// SPDX-License-Identifier: MIT
// Loading a driver file from disk: where to look, then open, size, driver buffer, read,
// decode. Each way it can fail is one of initgraph's codes; nothing else is opened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <span>
#include <string_view>

#include "graphics/buffer.hpp"
#include "graphics/driver_file.hpp"

namespace graphics {

struct LoadedDriver {
    std::int16_t code = 0;  // 0, or -3, -4, -5 or -12
    DriverFault fault = DriverFault::none;  // with -4, why
    Buffer buffer;  // the file's bytes, held while the driver is in use
    std::optional<DriverDescription> driver;
};

// "" is the current folder; otherwise path + "/" + file name.
[[nodiscard]] std::string driver_path(std::string_view folder, std::string_view file_name);
// Loads `file_name` for the driver-table entry `driver` from the first of `folders` that
// has a file of that name, whatever the file holds: a damaged copy is reported, never
// passed over. None has it: -3.
[[nodiscard]] LoadedDriver load_driver_from_first(std::span<const std::string> folders, std::string_view driver,
                                                  std::string_view file_name);
// From `folder` (initgraph's path; "" the current folder), then from the installation's
// share/retropc/ where this program was installed.
[[nodiscard]] LoadedDriver load_driver(std::string_view folder, std::string_view driver, std::string_view file_name);

}  // namespace graphics
