// SPDX-License-Identifier: MIT
// binomap's part of --help: what it does, its keys and where it finds its driver. The
// platform adds the settings and exit statuses every program shares.
#pragma once

#include <string_view>

namespace binomap {

inline constexpr std::string_view help_text = R"help(binomap draws Pascal's triangle reduced by a modulus, a pixel for each residue.
It asks "Enter modulous": type a number (7) and Enter; any key ends the drawing,
and after the picture any key ends binomap. At the 386 pace the picture of
modulus 7 takes about a quarter of a second, at xt 4.5 seconds; at max, none.
)help";

}  // namespace binomap
