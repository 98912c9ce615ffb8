// SPDX-License-Identifier: MIT
// Text on a graphics screen, shown by a terminal as real characters over the blocks: each
// row of text at its place in the scaled picture, kept whole and in order, so that it
// reads at any terminal size (drawn as blocks it is unreadable below a few hundred
// columns). Pure function; the blocks are terminal_blocks.hpp's.
#pragma once

#include "pc/backends/terminal/terminal_blocks.hpp"
#include "pc/video/palette.hpp"
#include "pc/video/text_screen.hpp"

namespace pc {

// Where the text cells lie in the picture the grid shows: the picture's size and one
// cell's, in pixels.
struct TextGeometry {
    int picture_width = 0;
    int picture_height = 0;
    int cell_width = 8;
    int cell_height = 8;
};

// Writes every row of `text` that holds anything into `grid`, from its first to its last
// character, at the terminal cell under that first character. A row that would land on
// the row above it goes one lower; one that would run past the right edge moves left,
// as far as the grid allows. Characters keep their foreground colour on their background.
// Every cell the row's glyph pixels fall on shows a character or a blank, never a block.
void overlay_text(CellGrid& grid, const TextScreen& text, const TextGeometry& geometry, const Palette& palette);

}  // namespace pc
