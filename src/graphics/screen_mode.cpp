// SPDX-License-Identifier: MIT
// The text grid of each graphics screen.
#include "graphics/screen_mode.hpp"

#include <algorithm>

namespace graphics {

// Works out the text grid from the mode's size: the height picks the font, whose height then sets
// the rows.
pc::VideoMode video_mode_for(const ModeDescription& mode) {
    pc::VideoMode out;
    out.width = mode.width;
    out.height = mode.height;
    out.palette = mode.palette;
    out.font = mode.height <= 200 ? &pc::font_8x8() : mode.height < 480 ? &pc::font_8x14() : &pc::font_8x16();
    // The minimum of 8 means that a 320-pixel width gives 40 columns, not 80 of 4 pixels.
    out.cell_width = std::max(8, out.width / 80);
    out.text_columns = out.width / out.cell_width;
    out.text_rows = out.height / out.font->height;
    return out;
}

}  // namespace graphics
