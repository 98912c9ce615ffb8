// SPDX-License-Identifier: MIT
// Mode sizes, fonts and colours, and the adapter table that says which modes exist.
#include "screen/screen_modes.hpp"

#include "pc/video/font.hpp"
#include "pc/video/palette.hpp"

namespace screen {
namespace {

// Turns a mode number and an adapter into a full mode description, or nothing. The support table
// is asked first, and only a pair it accepts gets a size, palette, font and text grid.
bool adapter_has(int number, pc::Adapter adapter) {
    using pc::Adapter;
    switch (number) {
    case 2:
        return adapter == Adapter::vga || adapter == Adapter::mcga || adapter == Adapter::ega ||
               adapter == Adapter::ega64 || adapter == Adapter::ega200 || adapter == Adapter::cga;
    case 3:
        return adapter == Adapter::herc;
    case 9:
        return adapter == Adapter::vga || adapter == Adapter::ega || adapter == Adapter::ega64;
    case 12:
        return adapter == Adapter::vga;
    default:
        return false;
    }
}

pc::VideoMode video(int width, int height, pc::Palette palette, const pc::Font& font, int cell_width, int rows) {
    pc::VideoMode mode;
    mode.width = width;
    mode.height = height;
    mode.palette = std::move(palette);
    // Only the address is kept, so the font must outlive the mode and its copies.
    mode.font = &font;
    mode.cell_width = cell_width;
    mode.text_rows = rows;
    // Both cell widths in use give 80 columns: 640 / 8 and 720 / 9.
    mode.text_columns = 80;
    return mode;
}

}  // namespace

std::optional<Mode> graphics_mode_for(int number, pc::Adapter adapter) {
    if (!adapter_has(number, adapter)) return std::nullopt;
    switch (number) {
    case 2:
        return Mode{2, video(640, 200, pc::black_and_white_palette(), pc::font_8x8(), 8, 25), 1};
    case 3:
        // Nine-pixel cells of the 14-line font; the 25th row is cut short at line 348.
        return Mode{3, video(720, 348, pc::black_and_white_palette(), pc::font_8x14(), 9, 25), 1};
    case 9:
        // Four palette entries here, so the default foreground is the last of them, 3.
        if (adapter == pc::Adapter::ega64) {
            return Mode{9, video(640, 350, pc::standard_palette_prefix(4), pc::font_8x14(), 8, 25), 3};
        }
        return Mode{9, video(640, 350, pc::standard_palette(), pc::font_8x14(), 8, 25), 15};
    // Only 12 arrives here, as adapter_has has refused the rest; a number added there without its
    // own case would come out as mode 12.
    default:
        return Mode{12, video(640, 480, pc::standard_palette(), pc::font_8x16(), 8, 30), 15};
    }
}

}  // namespace screen
