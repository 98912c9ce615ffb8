// SPDX-License-Identifier: MIT
#include "pc/backends/terminal/terminal_text.hpp"

#include <algorithm>

#include "pc/video/code_page_437.hpp"

namespace pc {
namespace {

// Puts the characters of a text screen over a grid of coloured cells. overlay_text goes over the
// rows twice: blank_under_text first clears the cells beneath each row's written part, then the
// characters go in, one to a grid cell. Both passes take that part from written_part and scale
// pixels to cells in integer arithmetic. Spaces and code 0 count as blank whatever their colours,
// so a row of nothing else leaves the grid alone.
bool blank(const TextCell& cell) { return cell.code == ' ' || cell.code == 0; }

// Both ends are inclusive. length() gives 1 for an empty span, so empty() has to be checked first.
struct Span {
    int first = -1;
    int last = -1;
    [[nodiscard]] bool empty() const { return first < 0; }
    [[nodiscard]] int length() const { return last - first + 1; }
};

Span written_part(const TextScreen& text, int row) {
    Span span;
    for (int column = 0; column < text.columns(); ++column) {
        // Blanks between characters stay inside the span: " AB C " gives first 1, last 4.
        if (blank(text.at({row, column}))) continue;
        if (span.empty()) span.first = column;
        span.last = column;
    }
    return span;
}

Rgb colour_of(const Palette& palette, int index) {
    // The cast turns a negative index into a huge one, so one comparison covers both ends.
    return static_cast<std::size_t>(index) < palette.size() ? palette[static_cast<std::size_t>(index)] : Rgb{};
}

// The terminal cells a row's glyph pixels fall on, as [first, end) in each direction.
struct CellRange {
    int first_column, end_column, first_row, end_row;
};

// Starts round down and ends round up, so partly covered cells are included. With 640 pixels on
// 100 columns, characters 2 to 4 cover pixels 16 to 40 and give columns [2, 7).
CellRange cells_under(const Span& span, int row, const TextGeometry& geometry, const CellGrid& grid) {
    const auto first = [](long pixel, int cells, int pixels) { return static_cast<int>(pixel * cells / pixels); };
    const auto end = [](long pixel, int cells, int pixels) { return static_cast<int>((pixel * cells + pixels - 1) / pixels); };
    const long left = long(span.first) * geometry.cell_width;
    const long right = long(span.last + 1) * geometry.cell_width;
    const long top = long(row) * geometry.cell_height;
    const long bottom = long(row + 1) * geometry.cell_height;
    return {first(left, grid.columns, geometry.picture_width),
            std::min(end(right, grid.columns, geometry.picture_width), grid.columns),
            first(top, grid.rows, geometry.picture_height),
            std::min(end(bottom, grid.rows, geometry.picture_height), grid.rows)};
}

// The glyphs' own pixels are not shown as blocks: every cell they fall on is blank, in the
// text's background, before any characters are written (a lower row's blanks must not
// wipe a higher row's characters).
void blank_under_text(CellGrid& grid, const TextScreen& text, const TextGeometry& geometry, const Palette& palette) {
    for (int row = 0; row < text.rows(); ++row) {
        const Span span = written_part(text, row);
        if (span.empty()) continue;
        // The first character's colours serve for the whole strip, even where the row mixes
        // colours.
        const std::uint8_t attribute = text.at({row, span.first}).attribute;
        const Cell blank_cell{U' ', colour_of(palette, foreground_of(attribute)), colour_of(palette, background_of(attribute))};
        const CellRange range = cells_under(span, row, geometry, grid);
        for (int y = range.first_row; y < range.end_row; ++y) {
            for (int x = range.first_column; x < range.end_column; ++x) {
                grid.cells[std::size_t(y) * std::size_t(grid.columns) + std::size_t(x)] = blank_cell;
            }
        }
    }
}

}  // namespace

void overlay_text(CellGrid& grid, const TextScreen& text, const TextGeometry& geometry, const Palette& palette) {
    // Also keeps the divisions below from dividing by zero.
    if (grid.columns <= 0 || grid.rows <= 0 || geometry.picture_width <= 0 || geometry.picture_height <= 0) return;
    blank_under_text(grid, text, geometry, palette);
    int previous_row = -1;
    for (int row = 0; row < text.rows(); ++row) {
        const Span span = written_part(text, row);
        if (span.empty()) continue;
        const long y = long(row) * geometry.cell_height * grid.rows / geometry.picture_height;
        // With 200 pixels on 20 grid rows and 8-pixel cells, text rows 0 to 3 scale to 0, 0, 1, 2
        // and are written at 0, 1, 2, 3.
        const int grid_row = std::max(static_cast<int>(y), previous_row + 1);
        // Grid rows only increase, so no later text row would fit either.
        if (grid_row >= grid.rows) return;
        previous_row = grid_row;
        const long x = long(span.first) * geometry.cell_width * grid.columns / geometry.picture_width;
        // A row longer than the grid loses its end. This limit also keeps grid_column from going
        // negative.
        const int length = std::min(span.length(), grid.columns);
        const int grid_column = std::min(static_cast<int>(x), grid.columns - length);
        for (int i = 0; i < length; ++i) {
            const TextCell& cell = text.at({row, span.first + i});
            Cell& shown = grid.cells[std::size_t(grid_row) * std::size_t(grid.columns) + std::size_t(grid_column + i)];
            shown = Cell{unicode_from_cp437(cell.code), colour_of(palette, foreground_of(cell.attribute)),
                         colour_of(palette, background_of(cell.attribute))};
        }
    }
}

}  // namespace pc
