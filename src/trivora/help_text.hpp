// SPDX-License-Identifier: MIT
// trivora's part of --help: what it does, its keys and how to watch it. The platform
// adds the settings and exit statuses every program shares.
#pragma once

#include <string_view>

namespace trivora {

inline constexpr std::string_view help_text = R"help(trivora turns a triangle of points for 10,000 pictures: type the points for each
picture (2000) and Enter, then c, e, h or v for the adapter; any key ends it. At
the 386 pace 2000 points make about ten pictures a second (the whole run some 17
minutes), 5 points the whole run in 3.5 seconds; at max, a third of a second.
)help";

}  // namespace trivora
