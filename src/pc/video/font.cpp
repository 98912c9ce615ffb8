// SPDX-License-Identifier: MIT
// The three text fonts, converted from free bitmap fonts (see src/pc/video/fonts/README.md), and
// drawing one character cell with them. Not text layout: callers place the cells.
#include "pc/video/font.hpp"

#include "pc/video/framebuffer.hpp"

namespace pc {
namespace {

constexpr std::uint8_t glyphs_8x8[] = {
#include "pc/video/fonts/font_8x8.inc"
};
constexpr std::uint8_t glyphs_8x14[] = {
#include "pc/video/fonts/font_8x14.inc"
};
constexpr std::uint8_t glyphs_8x16[] = {
#include "pc/video/fonts/font_8x16.inc"
};
static_assert(sizeof(glyphs_8x8) == std::size_t{256} * 8, "regenerate font_8x8.inc: 256 glyphs of 8 rows");
static_assert(sizeof(glyphs_8x14) == std::size_t{256} * 14, "regenerate font_8x14.inc: 256 glyphs of 14 rows");
static_assert(sizeof(glyphs_8x16) == std::size_t{256} * 16, "regenerate font_8x16.inc: 256 glyphs of 16 rows");

// PC adapters with 9-pixel cells repeat the 8th column into the 9th for the line-drawing
// range, so horizontal lines join across cells; other characters get a blank 9th column.
bool extends_into_ninth_column(unsigned char code) { return code >= 0xC0 && code <= 0xDF; }

}  // namespace

const Font& font_8x8() {
    static const Font font{8, 8, glyphs_8x8};
    return font;
}
const Font& font_8x14() {
    static const Font font{8, 14, glyphs_8x14};
    return font;
}
const Font& font_8x16() {
    static const Font font{8, 16, glyphs_8x16};
    return font;
}

void draw_glyph(Framebuffer& screen, const Font& font, int cell_width, int x, int y, unsigned char code,
                std::uint8_t foreground, std::uint8_t background) {
    const auto rows = font.glyph(code);
    const bool repeat_last = extends_into_ninth_column(code);
    for (int row = 0; row < font.height; ++row) {
        const unsigned bits = rows[std::size_t(row)];
        for (int column = 0; column < cell_width; ++column) {
            const int source = column < 8 ? column : (repeat_last && column == 8 ? 7 : -1);
            const bool lit = source >= 0 && (bits & (0x80u >> source)) != 0;
            screen.set(x + column, y + row, lit ? foreground : background);
        }
    }
}

}  // namespace pc
