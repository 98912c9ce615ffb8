// Placeholder glyph data until the converted fonts land: every glyph blank.
#include "pc/font.hpp"

#include <array>

#include "pc/framebuffer.hpp"

namespace pc {
namespace {
// Supplies three fonts 8 pixels wide and draws their glyphs cell by cell. The fonts share this one
// array, sized for the tallest, and each views as much as its height needs.
constexpr std::array<std::uint8_t, 256 * 16> blank{};
}

const Font& font_8x8() { static const Font font{8, 8, std::span(blank).first(256 * 8)}; return font; }
const Font& font_8x14() { static const Font font{8, 14, std::span(blank).first(256 * 14)}; return font; }
const Font& font_8x16() { static const Font font{8, 16, std::span(blank).first(256 * 16)}; return font; }

void draw_glyph(Framebuffer& screen, const Font& font, int cell_width, int x, int y, unsigned char code,
                std::uint8_t foreground, std::uint8_t background) {
    const auto rows = font.glyph(code);
    for (int row = 0; row < font.height; ++row) {
        for (int column = 0; column < cell_width; ++column) {
            // Bit 7 is the leftmost pixel. Columns from 8 on take the background, so a cell 9 wide
            // ends in an empty column.
            const bool lit = column < 8 && (rows[row] & (0x80 >> column)) != 0;
            screen.set(x + column, y + row, lit ? foreground : background);
        }
    }
}

}  // namespace pc
