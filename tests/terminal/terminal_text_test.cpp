// SPDX-License-Identifier: MIT
// Text on a graphics screen as a terminal shows it: characters over the blocks, each row
// whole and readable however small the terminal is.
#include "pc/backends/terminal/terminal_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pc {
namespace {

CellGrid blank_grid(int columns, int rows) {
    CellGrid grid;
    grid.columns = columns;
    grid.rows = rows;
    grid.cells.assign(std::size_t(columns) * rows, Cell{U'#', {}, {}});
    return grid;
}

// The grid's glyphs, '#' standing for a block.
std::string glyphs(const CellGrid& grid) {
    std::string out;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            const char32_t glyph = grid.at(column, row).glyph;
            out += glyph < 0x80 ? static_cast<char>(glyph) : '?';
        }
        out += '\n';
    }
    return out;
}

void put(TextScreen& text, TextPlace at, std::string_view characters, std::uint8_t attribute = text_attribute(15, 0)) {
    for (const char c : characters) text.set({at.row, at.column++}, {static_cast<std::uint8_t>(c), attribute});
}

// binomap's VGA screen: 80x30 cells of 8x16 on 640x480.
const TextGeometry vga_text{640, 480, 8, 16};

TEST(TerminalText, EachRowStandsWholeUnderItsFirstCharacter) {
    TextScreen text(80, 30);
    put(text, {0, 0}, "Enter modulous");
    put(text, {15, 40}, "mid");
    CellGrid grid = blank_grid(20, 6);
    overlay_text(grid, text, vga_text, standard_palette());
    EXPECT_EQ(glyphs(grid),
              "Enter modulous######\n"
              "####################\n"
              "####################\n"
              "##########mid#######\n"
              "####################\n"
              "####################\n");
}

TEST(TerminalText, RowsThatWouldShareAGridRowStackInOrder) {
    TextScreen text(80, 30);
    put(text, {0, 0}, "Enter modulous");
    put(text, {1, 0}, "123");  // 16 pixel rows lower: the same grid row at this size
    put(text, {2, 0}, "x");
    CellGrid grid = blank_grid(20, 6);
    overlay_text(grid, text, vga_text, standard_palette());
    EXPECT_EQ(glyphs(grid),
              "Enter modulous######\n"
              "123#################\n"
              "x###################\n"
              "####################\n"
              "####################\n"
              "####################\n");
}

TEST(TerminalText, ARowMovesLeftToFitAndIsCutOnlyWhereTheGridIsNarrower) {
    TextScreen text(80, 30);
    put(text, {0, 70}, "right end");
    put(text, {28, 0}, "a line longer than the grid is wide");
    put(text, {29, 0}, "one row too many");
    CellGrid grid = blank_grid(12, 2);
    overlay_text(grid, text, vga_text, standard_palette());
    EXPECT_EQ(glyphs(grid),
              "###right end\n"
              "a line longe\n")
        << "a row that would land past the bottom is left out";
}

// At a wide terminal a text row covers more cells than it has characters, and two rows of
// them: those cells are blank, not blocks of the glyphs' pixels; cells beside stay blocks.
TEST(TerminalText, NoBlockStandsBesideOrUnderTheText) {
    TextScreen text(80, 30);
    put(text, {0, 0}, "Enter modulous");
    put(text, {1, 0}, "123");
    CellGrid grid = blank_grid(200, 60);
    overlay_text(grid, text, vga_text, standard_palette());
    const std::string shown = glyphs(grid);
    const auto row = [&](int y) { return shown.substr(std::size_t(y) * 201, 40); };
    EXPECT_EQ(row(0), "Enter modulous" + std::string(21, ' ') + "#####");
    EXPECT_EQ(row(1), std::string(35, ' ') + "#####");
    EXPECT_EQ(row(2), "123" + std::string(5, ' ') + std::string(32, '#'));
    EXPECT_EQ(row(3), std::string(8, ' ') + std::string(32, '#'));
    EXPECT_EQ(row(4), std::string(40, '#'));
}

TEST(TerminalText, CharactersKeepTheirColoursAndShowAsTheirUnicode) {
    TextScreen text(80, 25);
    text.set({0, 0}, {0xC9, text_attribute(14, 1)});  // a double box corner, yellow on blue
    CellGrid grid = blank_grid(4, 2);
    overlay_text(grid, text, {640, 200, 8, 8}, standard_palette());
    EXPECT_EQ(grid.at(0, 0).glyph, U'\u2554');
    EXPECT_EQ(grid.at(0, 0).foreground, standard_palette()[14]);
    EXPECT_EQ(grid.at(0, 0).background, standard_palette()[1]);
    EXPECT_EQ(grid.at(1, 0).glyph, U'#');
}

}  // namespace
}  // namespace pc
