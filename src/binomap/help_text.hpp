// binomap's part of --help: what it does, its keys and where it finds its driver. The
// platform adds the settings and exit statuses every program shares.
#pragma once

#include <string_view>

namespace binomap {

inline constexpr std::string_view help_text = R"help(binomap draws Pascal's triangle reduced by a modulus. It asks "Enter modulous",
then draws each binomial coefficient's residue as one pixel in that colour, cell by
cell from the top-left corner; residue zero stays black.

Keys: type the modulus and Enter. A key during the drawing ends it at once, and after
a complete picture any key ends it. A key typed ahead ends the drawing before its
first cell, as on the PC: a script writes 7<Enter><wait:20000>x to see it whole.

Driver files: the graphics library loads the driver of the detected adapter
(CGA.BGI, EGAVGA.BGI, HERC.BGI or PC3270.BGI) from the current folder, as on the PC;
when the current folder has no such file, from share/retropc/ in the installation
that holds this binomap. A damaged file in the current folder is reported, not
passed over ("Graphics error: Invalid device driver file (EGAVGA.BGI)"); after a
graphics error binomap waits for a key and ends with status 1.

Example:
  RETROPC_DISPLAY=headless RETROPC_KEYS='7<Enter>' RETROPC_SNAPSHOT=mod7.png binomap
)help";

}  // namespace binomap
