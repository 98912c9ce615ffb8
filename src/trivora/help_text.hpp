// trivora's part of --help: what it does, its keys and how to watch it. The platform
// adds the settings and exit statuses every program shares.
#pragma once

#include <string_view>

namespace trivora {

inline constexpr std::string_view help_text = R"help(trivora animates a slowly turning triangle for 10,000 pictures. It asks how many
points each picture gets (a whole number from 1 to 16777216), then which adapter to
draw on: c (CGA), e (EGA), h (Hercules) or v (VGA). Each picture plots the corners,
then moves a point halfway toward a random corner again and again, coloured by that
corner on EGA and VGA.

Keys: the number and Enter, then c, e, h or v. Any key ends the animation; so does
its last picture.

Watching it: unpaced, 10,000 pictures of 2000 points flash past in about a third
of a second. Give each picture more points (200000), or set a pace: at RETROPC_SPEED=20000 a picture
of 2000 points takes a tenth of a second, about ten pictures a second.
  RETROPC_SPEED=20000 trivora          then type 2000, Enter and v

Example:
  RETROPC_DISPLAY=headless RETROPC_KEYS='2000<Enter>v' RETROPC_SNAPSHOT=trivora.png trivora
)help";

}  // namespace trivora
