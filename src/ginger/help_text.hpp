// ginger's part of --help: what it does and its keys. The platform adds the settings
// and exit statuses every program shares.
#pragma once

#include <string_view>

namespace ginger {

inline constexpr std::string_view help_text = R"help(ginger plots the orbit of the gingerbread map from (-0.1, 0) until a key is
pressed. It first shows the video-mode menu: c (CGA), e (EGA), h (Hercules) or v
(VGA). In the VGA mode each point's colour follows the step count through fifteen
colours.

Keys: c, e, h or v at the menu; then any key ends the orbit.

Example:
  RETROPC_DISPLAY=headless RETROPC_KEYS='v<wait:100000>x' RETROPC_SNAPSHOT=ginger.png ginger
)help";

}  // namespace ginger
