// SPDX-License-Identifier: MIT
// The three text fonts, converted from free bitmap fonts (see src/pc/video/fonts/README.md), and
// drawing one character cell with them. Not text layout: callers place the cells.
#include "pc/video/font.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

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

struct CellColours {
    std::uint8_t foreground;
    std::uint8_t background;
};

// The colour of one pixel of a glyph row: columns past the glyph's eight are background,
// but for the repeated 9th.
std::uint8_t cell_pixel(unsigned bits, int column, bool repeat_last, CellColours colours) {
    const int source = column < 8 ? column : (repeat_last && column == 8 ? 7 : -1);
    const bool lit = source >= 0 && (bits & (0x80u >> source)) != 0;
    return lit ? colours.foreground : colours.background;
}

// For every row of glyph bits, its eight pixels as a byte mask (0xFF where lit), in memory
// order, so that one row is two ands, an or and one 8-byte store.
constexpr std::array<std::uint64_t, 256> make_lit_masks() {
    std::array<std::uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        for (unsigned column = 0; column < 8; ++column) {
            const unsigned byte = std::endian::native == std::endian::little ? column : 7 - column;
            if (bits & (0x80u >> column)) masks[bits] |= std::uint64_t{0xFF} << (8 * byte);
        }
    }
    return masks;
}
constexpr auto lit_masks = make_lit_masks();

constexpr std::uint64_t every_byte(std::uint8_t value) { return value * std::uint64_t{0x0101010101010101}; }

bool cell_fits(const Framebuffer& screen, int x, int y, int cell_width, int cell_height) {
    return cell_width > 0 && x >= 0 && y >= 0 && cell_width <= screen.width() - x && cell_height <= screen.height() - y;
}

// Text at a cell position on the screen, the usual case: no clipping, whole rows.
void draw_cell_inside(Framebuffer& screen, std::span<const std::uint8_t> rows, int cell_width, int x, int y,
                      bool repeat_last, CellColours colours) {
    const std::uint64_t foreground = every_byte(colours.foreground);
    const std::uint64_t background = every_byte(colours.background);
    const auto glyph_columns = std::size_t(std::min(cell_width, 8));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const unsigned bits = rows[row];
        const std::uint64_t mask = lit_masks[bits];
        const std::uint64_t pixels = (mask & foreground) | (~mask & background);
        const auto line = screen.row(y + int(row)).subspan(std::size_t(x), std::size_t(cell_width));
        if (glyph_columns == 8) {
            std::memcpy(line.data(), &pixels, 8);  // a constant size: one store
        } else {
            std::memcpy(line.data(), &pixels, glyph_columns);
        }
        for (int column = 8; column < cell_width; ++column)
            line[std::size_t(column)] = cell_pixel(bits, column, repeat_last, colours);
    }
}

// Scrolling and odd modes can put a cell across an edge; its pixels off the screen are dropped.
void draw_cell_clipped(Framebuffer& screen, std::span<const std::uint8_t> rows, int cell_width, int x, int y,
                       bool repeat_last, CellColours colours) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < cell_width; ++column)
            screen.set(x + column, y + int(row), cell_pixel(rows[row], column, repeat_last, colours));
    }
}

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
    const CellColours colours{foreground, background};
    const bool repeat_last = extends_into_ninth_column(code);
    if (cell_fits(screen, x, y, cell_width, font.height)) {
        draw_cell_inside(screen, font.glyph(code), cell_width, x, y, repeat_last, colours);
    } else {
        draw_cell_clipped(screen, font.glyph(code), cell_width, x, y, repeat_last, colours);
    }
}

}  // namespace pc
