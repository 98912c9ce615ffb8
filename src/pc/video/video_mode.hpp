// SPDX-License-Identifier: MIT
// A graphics mode as the platform shows it: size, colours, text font and a label.
// Which modes exist is the business of the libraries that set them.
#pragma once

#include <string>

#include "pc/video/font.hpp"
#include "pc/video/palette.hpp"

namespace pc {

struct VideoMode {
    int width = 0;
    int height = 0;
    Palette palette;        // one entry per colour number
    const Font* font = nullptr;  // text drawn on this screen
    int cell_width = 8;     // character cell; wider than the font in the Hercules mode
    int text_rows = 25;
    int text_columns = 80;

    [[nodiscard]] int colours() const { return static_cast<int>(palette.size()); }
    // For example "640x480, 16 colours".
    [[nodiscard]] std::string label() const;
};

}  // namespace pc
