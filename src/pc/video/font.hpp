// SPDX-License-Identifier: MIT
// Bitmap fonts for text drawn on graphics screens, in the PC's code page 437 order.
// Each glyph is `height` bytes, one per row, the leftmost pixel in the top bit.
#pragma once

#include <cstdint>
#include <span>

namespace pc {

class Framebuffer;

struct Font {
    int width = 8;
    int height = 0;
    std::span<const std::uint8_t> glyphs;  // 256 * height bytes

    [[nodiscard]] std::span<const std::uint8_t> glyph(unsigned char code) const {
        return glyphs.subspan(std::size_t(code) * height, std::size_t(height));
    }
};

[[nodiscard]] const Font& font_8x8();
[[nodiscard]] const Font& font_8x14();
[[nodiscard]] const Font& font_8x16();

// Draws one character cell at pixel (x, y): glyph pixels in `foreground`, the rest of the
// cell (cell_width wide, font height tall) in `background`. Pixels off the screen are dropped.
void draw_glyph(Framebuffer& screen, const Font& font, int cell_width, int x, int y, unsigned char code,
                std::uint8_t foreground, std::uint8_t background);

}  // namespace pc
