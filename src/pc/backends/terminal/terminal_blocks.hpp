// SPDX-License-Identifier: MIT
// Pictures made of text: Unicode quadrant or half blocks, two colours a cell, fitted to a
// 4:3 area of the terminal, and the bytes that bring the terminal from one grid to the
// next. Pure functions; writing them out is the terminal backend's business.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/video/framebuffer.hpp"
#include "pc/video/palette.hpp"

namespace pc {

enum class BlockShape { quadrants, half_blocks };
enum class ColourDepth { direct, indexed_256 };

// Where the picture sits on the terminal, in cells, 0-based.
struct CellArea {
    int left = 0, top = 0, columns = 0, rows = 0;
    friend bool operator==(const CellArea&, const CellArea&) = default;
};

// The largest area of `aspect` (width / height) inside the terminal, centred; cells are
// `cell_aspect` times as tall as wide.
[[nodiscard]] CellArea fit_area(int terminal_columns, int terminal_rows, double cell_aspect, double aspect);

struct Cell {
    char32_t glyph = U' ';
    Rgb foreground;
    Rgb background;
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct CellGrid {
    int columns = 0;
    int rows = 0;
    std::vector<Cell> cells;  // row by row
    [[nodiscard]] const Cell& at(int column, int row) const { return cells[std::size_t(row) * columns + column]; }
};

// Sub-cell pixels a cell holds across and down.
[[nodiscard]] int blocks_across(BlockShape shape);
[[nodiscard]] int blocks_down(BlockShape shape);

// `blocks` has blocks_across x blocks_down pixels a cell (reduce_any_ink makes it). A lit
// block keeps a lit colour: unlit blocks take colour 0, lit ones the cell's main colour.
[[nodiscard]] CellGrid block_cells(const Framebuffer& blocks, const Palette& palette, BlockShape shape);

// Cursor moves, colours and glyphs that turn `before` (nullptr: unknown, draw all) into
// `now`, placed at `area`'s top-left.
[[nodiscard]] std::string draw_cells(const CellGrid& now, const CellGrid* before, const CellArea& area,
                                     ColourDepth depth);

// The nearest of the xterm 256 colours' cube and grey ramp.
[[nodiscard]] int nearest_256(Rgb colour);

}  // namespace pc
