// SPDX-License-Identifier: MIT
#include "pc/backends/terminal/terminal_blocks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace pc {
namespace {

// Glyph for the lit quadrants: bit 0 top left, 1 top right, 2 bottom left, 3 bottom right.
constexpr std::array<char32_t, 16> quadrant_glyphs{
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
};
// Bit 0 the top half, bit 1 the bottom half.
constexpr std::array<char32_t, 4> half_glyphs{U' ', U'\u2580', U'\u2584', U'\u2588'};

// A number beyond the palette gets a default Rgb, so a short palette is never read past its end.
Rgb colour_of(const Palette& palette, std::uint8_t index) {
    return index < palette.size() ? palette[index] : Rgb{};
}

// Encodes code points below U+10000 in one to three bytes, which covers both glyph tables: U+2580
// becomes E2 96 80.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One cell from its blocks' colours (0 unlit), in bit order.
Cell make_cell(const std::array<std::uint8_t, 4>& blocks, int count, const Palette& palette, BlockShape shape) {
    // The two most frequent lit colours, ties to the lower colour number.
    std::array<std::uint8_t, 4> colours{};
    // counts[k] belongs to colours[k]; only the first distinct entries of both are in use.
    std::array<int, 4> counts{};
    int distinct = 0;
    bool any_unlit = false;
    for (int i = 0; i < count; ++i) {
        if (blocks[i] == 0) {
            any_unlit = true;
            continue;
        }
        int k = 0;
        while (k < distinct && colours[k] != blocks[i]) ++k;
        if (k == distinct) colours[distinct++] = blocks[i];
        ++counts[k];
    }
    // An empty cell has colour 0 on both layers, so two empty cells under one palette compare
    // equal and are not sent again.
    if (distinct == 0) return Cell{U' ', colour_of(palette, 0), colour_of(palette, 0)};
    // The entries are distinct colours, so one of any two always wins and the order in which
    // blocks were met does not matter.
    const auto better = [&](int a, int b) {
        return counts[a] != counts[b] ? counts[a] > counts[b] : colours[a] < colours[b];
    };
    int first = 0;
    for (int k = 1; k < distinct; ++k) {
        if (better(k, first)) first = k;
    }
    // Stays -1 when the cell has just one lit colour; main then serves as the background too.
    int second = -1;
    for (int k = 0; k < distinct; ++k) {
        if (k != first && (second < 0 || better(k, second))) second = k;
    }
    const std::uint8_t main = colours[first];
    // With an unlit block the background is colour 0; with none, the second colour.
    const std::uint8_t back = any_unlit ? 0 : second >= 0 ? colours[second] : main;
    // A bit is set for each lit block not in the background colour, so a third or fourth colour is
    // shown in main. Blocks 4, 4, 7, 2 give main 4 and, by the tie rule, background 2; bits 0 to 2
    // make mask 7, glyph U+259B. Four blocks of one colour make back equal main, and the mask is
    // 15, the full block.
    unsigned mask = 0;
    for (int i = 0; i < count; ++i) {
        const bool lit = blocks[i] != 0;
        if (lit && (blocks[i] != back || back == main)) mask |= 1u << i;
    }
    const char32_t glyph = shape == BlockShape::quadrants ? quadrant_glyphs[mask] : half_glyphs[mask];
    return Cell{glyph, colour_of(palette, main), colour_of(palette, back)};
}

void append_number(std::string& out, int value) { out += std::to_string(value); }

// Writes parameters only, without the escape or the closing m, so that foreground (38) and
// background (48) can share one sequence. Pure red as foreground is 38;2;255;0;0, or 38;5;196 in
// 256 colours.
void append_colour(std::string& out, int layer, Rgb colour, ColourDepth depth) {
    append_number(out, layer);
    if (depth == ColourDepth::direct) {
        out += ";2;";
        append_number(out, colour.r);
        out += ';';
        append_number(out, colour.g);
        out += ';';
        append_number(out, colour.b);
    } else {
        out += ";5;";
        append_number(out, nearest_256(colour));
    }
}

}  // namespace

// cell_aspect is a cell's height over its width, so rows times cell_aspect is the height measured
// in columns. With 2.0 and a 4:3 picture, 80 by 24 gives 64 columns and 24 rows, 8 from the left.
// At 40 by 24 the width is the limit: 40 columns, 15 rows, 4 from the top.
CellArea fit_area(int terminal_columns, int terminal_rows, double cell_aspect, double aspect) {
    terminal_columns = std::max(terminal_columns, 1);
    terminal_rows = std::max(terminal_rows, 1);
    int rows = terminal_rows;
    int columns = static_cast<int>(std::lrint(rows * cell_aspect * aspect));
    if (columns > terminal_columns) {
        columns = terminal_columns;
        rows = static_cast<int>(std::lrint(columns / (cell_aspect * aspect)));
    }
    // Rounding can reach zero: one column at those aspects gives 0.375 rows. The area keeps at
    // least one cell.
    columns = std::clamp(columns, 1, terminal_columns);
    rows = std::clamp(rows, 1, terminal_rows);
    return CellArea{(terminal_columns - columns) / 2, (terminal_rows - rows) / 2, columns, rows};
}

int blocks_across(BlockShape shape) { return shape == BlockShape::quadrants ? 2 : 1; }
int blocks_down(BlockShape) { return 2; }

// Expects a picture scaled to whole cells by blocks_across and blocks_down; the divisions drop a
// leftover column or row.
CellGrid block_cells(const Framebuffer& blocks, const Palette& palette, BlockShape shape) {
    const int across = blocks_across(shape);
    const int down = blocks_down(shape);
    CellGrid grid;
    grid.columns = blocks.width() / across;
    grid.rows = blocks.height() / down;
    grid.cells.reserve(std::size_t(grid.columns) * grid.rows);
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            std::array<std::uint8_t, 4> colours{};
            for (int dy = 0; dy < down; ++dy) {
                for (int dx = 0; dx < across; ++dx) {
                    // This index is the bit number in the glyph tables: left to right, then down.
                    // Half blocks fill only entries 0 and 1.
                    colours[dy * across + dx] = blocks.at(column * across + dx, row * down + dy);
                }
            }
            grid.cells.push_back(make_cell(colours, across * down, palette, shape));
        }
    }
    return grid;
}

// Returns the bytes that turn the cells of before into those of now. With a null before, every
// cell is written.
std::string draw_cells(const CellGrid& now, const CellGrid* before, const CellArea& area, ColourDepth depth) {
    // Grids of different sizes cannot be compared cell by cell, so all of now is drawn.
    if (before != nullptr && (before->columns != now.columns || before->rows != now.rows)) before = nullptr;
    std::string out;
    // No cell matches -1, so the first one written always gets a cursor move; where the terminal's
    // cursor stands is not known here.
    int cursor_row = -1, cursor_column = -1;
    const Cell* pen = nullptr;  // the colours last set
    for (int row = 0; row < now.rows; ++row) {
        for (int column = 0; column < now.columns; ++column) {
            const Cell& cell = now.at(column, row);
            if (before != nullptr && before->at(column, row) == cell) continue;
            // Writing a glyph moves the cursor one column on, so a run of changed cells needs a
            // single move. A new row always needs one, as the display turns line wrap off.
            if (row != cursor_row || column != cursor_column) {
                out += "\x1b[";
                // Terminal positions count from 1, while the area and the grid count from 0.
                append_number(out, area.top + row + 1);
                out += ';';
                append_number(out, area.left + column + 1);
                out += 'H';
            }
            // The first cell written always sets both colours, because notices and clearing change
            // them between calls. The pointer stays valid since now is not modified.
            if (pen == nullptr || pen->foreground != cell.foreground || pen->background != cell.background) {
                out += "\x1b[";
                append_colour(out, 38, cell.foreground, depth);
                out += ';';
                append_colour(out, 48, cell.background, depth);
                out += 'm';
                pen = &cell;
            }
            append_utf8(out, cell.glyph);
            cursor_row = row;
            cursor_column = column + 1;
        }
    }
    return out;
}

// Compares the nearest colour of the 6x6x6 cube (16 to 231) with the 24 greys (232 to 255).
// Numbers 0 to 15 are never returned; terminals often give those colours of their own. Grey 128
// finds cube entry 102 at level 135, distance 147, then grey 244, which is exactly 128.
int nearest_256(Rgb colour) {
    constexpr std::array<int, 6> cube_levels{0, 95, 135, 175, 215, 255};
    const auto distance = [](int r, int g, int b, Rgb c) {
        return (r - c.r) * (r - c.r) + (g - c.g) * (g - c.g) + (b - c.b) * (b - c.b);
    };
    // Squared distance adds up per channel, so the nearest level of each channel gives the nearest
    // cube colour. A tie keeps the lower level: 115 goes to 95, not 135.
    const auto nearest_level = [&](int value) {
        int best = 0;
        for (int i = 1; i < 6; ++i) {
            if (std::abs(cube_levels[i] - value) < std::abs(cube_levels[best] - value)) best = i;
        }
        return best;
    };
    const int r = nearest_level(colour.r), g = nearest_level(colour.g), b = nearest_level(colour.b);
    int best = 16 + 36 * r + 6 * g + b;
    int best_distance = distance(cube_levels[r], cube_levels[g], cube_levels[b], colour);
    for (int i = 0; i < 24; ++i) {
        const int level = 8 + 10 * i;
        const int d = distance(level, level, level, colour);
        // Only a strictly closer grey replaces the cube colour, so black stays 16 and white 231.
        if (d < best_distance) {
            best = 232 + i;
            best_distance = d;
        }
    }
    return best;
}

}  // namespace pc
