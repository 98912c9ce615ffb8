// SPDX-License-Identifier: MIT
#include "pc/video/teletype.hpp"

#include <algorithm>

namespace pc {
namespace {

// Turns bytes into cells at the cursor and, when a canvas is set, into glyph pixels as well. A
// printable byte passes from write through put to set_cell, which stores the cell and draws it,
// while line_break moves the cursor down or scrolls grid and pixels together. The cursor lives in
// the grid, and its column may equal the column count while a wrap is held back. A reset restores
// the full window and immediate wrapping, so set_window and set_wrap must come after it.
constexpr int tab_width = 8;

}  // namespace

void Teletype::reset(int columns, int rows, std::optional<GlyphCanvas> canvas) {
    cells_ = TextScreen(columns, rows);
    canvas_ = canvas;
    window_top_ = 0;
    window_bottom_ = rows - 1;
    wrap_ = Wrap::at_once;
}

void Teletype::set_window(int top, int bottom) {
    window_top_ = std::clamp(top, 0, cells_.rows() - 1);
    // Clamped against the top already clamped, so the window keeps at least one row: 30 and 5 on
    // 25 rows give 24 to 24.
    window_bottom_ = std::clamp(bottom, window_top_, cells_.rows() - 1);
}

void Teletype::write(std::string_view text, std::uint8_t attribute) {
    for (const char c : text) {
        switch (c) {
        case '\n': line_break(attribute); break;
        case '\r': cells_.set_cursor({cursor().row, 0}); break;
        case '\b': back_one(); break;
        case '\a': break;
        case '\t':
            // A tab writes at least one blank: from column 8 it fills up to 16. Wrapping to column
            // 0 also ends it, as does a held wrap at a width that is no multiple of 8.
            do put(' ', attribute);
            while (cursor().column % tab_width != 0 && cursor().column < cells_.columns());
            break;
        default: put(static_cast<std::uint8_t>(c), attribute); break;
        }
    }
}

void Teletype::put(std::uint8_t code, std::uint8_t attribute) {
    if (cursor().column >= cells_.columns()) line_break(attribute);  // a wrap held back
    set_cell(cursor(), {code, attribute});
    const TextPlace next{cursor().row, cursor().column + 1};
    cells_.set_cursor(next);
    if (next.column >= cells_.columns() && wrap_ == Wrap::at_once) line_break(attribute);
}

void Teletype::set_cell(TextPlace place, TextCell cell) {
    if (!cells_.contains(place)) return;
    cells_.set(place, cell);
    if (!canvas_) return;
    const Font& font = *canvas_->font;
    draw_glyph(*canvas_->screen, font, canvas_->cell_width, place.column * canvas_->cell_width, place.row * font.height,
               cell.code, static_cast<std::uint8_t>(foreground_of(cell.attribute)),
               static_cast<std::uint8_t>(background_of(cell.attribute)));
}

void Teletype::line_break(std::uint8_t attribute) {
    const int row = cursor().row;
    // Only the window's bottom row scrolls. Below it the cursor descends and stops at the last
    // row, so with window 0 to 19 a break on row 24 of 25 scrolls nothing.
    if (row == window_bottom_) {
        scroll_window(attribute);
        cells_.set_cursor({row, 0});
    } else {
        cells_.set_cursor({std::min(row + 1, cells_.rows() - 1), 0});
    }
}

// Erasing typed input may step back over a line that wrapped.
void Teletype::back_one() {
    const TextPlace at = cursor();
    if (at.column > 0) {
        // With a wrap held back at column 80 this lands on 79, the last glyph written.
        cells_.set_cursor({at.row, std::min(at.column, cells_.columns()) - 1});
    } else if (at.row > 0) {
        cells_.set_cursor({at.row - 1, cells_.columns() - 1});
    }
}

void Teletype::place_cursor(TextPlace place) {
    cells_.set_cursor({std::clamp(place.row, 0, cells_.rows() - 1), std::clamp(place.column, 0, cells_.columns() - 1)});
}

void Teletype::cursor_back(int count) {
    const TextPlace at = cursor();
    cells_.set_cursor({at.row, std::max(std::min(at.column, cells_.columns()) - count, 0)});
}

void Teletype::erase_to_line_end(std::uint8_t attribute) {
    const TextPlace at = cursor();
    for (int column = at.column; column < cells_.columns(); ++column) set_cell({at.row, column}, {' ', attribute});
}

void Teletype::clear(std::uint8_t attribute) {
    cells_.fill(attribute);
    cells_.set_cursor({});
}

void Teletype::forget_cells() { cells_.fill(light_grey_on_black); }

// As the BIOS scrolls a graphics screen: the pixels of the window's rows move up by one
// row of cells, text and points alike, and the freed row is blanked.
void Teletype::scroll_window(std::uint8_t attribute) {
    cells_.scroll_up(window_top_, window_bottom_, attribute);
    ++scrolls_;
    if (!canvas_) return;
    Framebuffer& screen = *canvas_->screen;
    const int cell_height = canvas_->font->height;
    const int top_line = std::min(window_top_ * cell_height, screen.height());
    const int bottom_line = std::min((window_bottom_ + 1) * cell_height, screen.height());
    // Top to bottom, so each line is read before the copy overwrites it.
    for (int y = top_line; y + cell_height < bottom_line; ++y) {
        const auto from = screen.row(y + cell_height);
        std::copy(from.begin(), from.end(), screen.row(y).begin());
    }
    const auto blank = static_cast<std::uint8_t>(background_of(attribute));
    // The maximum keeps a window clipped to less than one cell from blanking lines above it.
    for (int y = std::max(top_line, bottom_line - cell_height); y < bottom_line; ++y) {
        std::fill(screen.row(y).begin(), screen.row(y).end(), blank);
    }
}

}  // namespace pc
