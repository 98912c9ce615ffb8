// SPDX-License-Identifier: MIT
// ginger's part of --help: what it does and its keys. The platform adds the settings
// and exit statuses every program shares.
#pragma once

#include <string_view>

namespace ginger {

inline constexpr std::string_view help_text = R"help(ginger plots the orbit of the gingerbread map until a key is pressed; its menu
takes c (CGA), e (EGA), h (Hercules) or v (VGA). On VGA the colours cycle until
step 16,777,216, as on the PC, then stay one colour: about 14 minutes at the 386
pace, 4.7 hours at xt, 3.5 minutes at 486 and under a second at max.
)help";

}  // namespace ginger
