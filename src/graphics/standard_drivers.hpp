// SPDX-License-Identifier: MIT
// The four driver files the build writes, as descriptions: the modes, sizes and palettes
// of each driver. The tests encode the same descriptions.
#pragma once

#include <vector>

#include "graphics/driver_file.hpp"

namespace graphics {

// CGA, EGAVGA, HERC and PC3270.
[[nodiscard]] std::vector<DriverDescription> standard_drivers();

}  // namespace graphics
