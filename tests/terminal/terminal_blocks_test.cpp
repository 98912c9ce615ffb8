// SPDX-License-Identifier: MIT
// The any-ink reduction and the block pictures made from it, on small odd-sized,
// asymmetric fixtures: a lit pixel never vanishes, and only changed cells are sent.
#include "pc/backends/terminal/terminal_blocks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/backends/terminal/any_ink.hpp"

namespace pc {
namespace {

// '.' is colour 0, a digit its colour.
Framebuffer from_ascii(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row, and none may be shorter
    // than the first.
    Framebuffer screen(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const char c = rows[y][x];
            screen.set(x, y, static_cast<std::uint8_t>(c == '.' ? 0 : c - '0'));
        }
    }
    return screen;
}

// The inverse of from_ascii for colours 0 to 9, so an expected picture is written the way the
// fixtures are. Each row ends in a newline, the last one too.
std::string to_ascii(const Framebuffer& screen) {
    std::string text;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const int colour = screen.at(x, y);
            text += colour == 0 ? '.' : static_cast<char>('0' + colour);
        }
        text += '\n';
    }
    return text;
}

std::string glyphs(const CellGrid& grid) {
    std::string text;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            const char32_t c = grid.at(column, row).glyph;
            if (c < 0x80) {
                text += static_cast<char>(c);
            } else {
                // Three bytes suit U+0800 to U+FFFF, where the block elements lie: U+2598 becomes
                // E2 96 98.
                text += static_cast<char>(0xE0 | (c >> 12));
                text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        text += '\n';
    }
    return text;
}

const Palette& palette = standard_palette();

TEST(AnyInk, ALonePixelSurvivesAndTheMostCommonColourWins) {
    const Framebuffer screen = from_ascii({
        ".......",
        ".....4.",
        ".......",
        "1......",
        "22.....",
    });
    // The 4 is the only lit pixel in its part of the screen and still wins over the zeros around
    // it. At the lower left 2 appears twice and 1 once, so 2 wins.
    EXPECT_EQ(to_ascii(reduce_any_ink(screen, 3, 2)), "..4\n2..\n");
}

TEST(AnyInk, ATieGoesToTheLowerColourNumber) {
    // 5 and 3 have one pixel each, and 3 wins although 5 comes first in the row.
    EXPECT_EQ(to_ascii(reduce_any_ink(from_ascii({"53", ".."}), 1, 1)), "3\n");
}

TEST(AnyInk, GrowingRepeatsPixels) {
    EXPECT_EQ(to_ascii(reduce_any_ink(from_ascii({"1.2"}), 6, 2)), "11..22\n11..22\n");
}

TEST(BlockCells, QuadrantsShowEveryLitBlockInTheCellsMainColour) {
    const Framebuffer blocks = from_ascii({
        "1..2..",
        "...22.",
        "12.3..",
        "1.33..",
    });
    const CellGrid grid = block_cells(blocks, palette, BlockShape::quadrants);
    // Each cell takes 2 by 2 blocks. The lower left cell holds 1 and 2 above, 1 and nothing below:
    // three quadrants are lit, which is U+259B. The last cell has no lit block and is a plain
    // space.
    EXPECT_EQ(glyphs(grid), "\u2598\u2590\u2596\n\u259B\u259F \n");
    EXPECT_EQ(grid.at(0, 1).foreground, palette[1]);  // colour 2 there is drawn, in colour 1
    EXPECT_EQ(grid.at(0, 1).background, palette[0]);
    EXPECT_EQ(grid.at(1, 1).foreground, palette[3]);
    EXPECT_EQ(grid.at(2, 1).background, palette[0]);
}

TEST(BlockCells, AFullCellShowsItsTwoMainColours) {
    const CellGrid grid = block_cells(from_ascii({"12", "11"}), palette, BlockShape::quadrants);
    // With no unlit block, the background is free to carry a second colour: 1 fills three
    // quadrants as the foreground, and the 2 at the upper right is the background.
    EXPECT_EQ(glyphs(grid), "\u2599\n");
    EXPECT_EQ(grid.at(0, 0).foreground, palette[1]);
    EXPECT_EQ(grid.at(0, 0).background, palette[2]);
}

TEST(BlockCells, HalfBlocksKeepBothColoursOfACell) {
    const CellGrid grid = block_cells(from_ascii({"1.5", "23."}), palette, BlockShape::half_blocks);
    // A cell is now one block wide and two high. 1 over 2 is an upper half with 2 behind it; where
    // only the lower block is lit, its 3 is the foreground of a lower half.
    EXPECT_EQ(glyphs(grid), "\u2580\u2584\u2580\n");
    EXPECT_EQ(grid.at(0, 0).foreground, palette[1]);
    EXPECT_EQ(grid.at(0, 0).background, palette[2]);
    EXPECT_EQ(grid.at(1, 0).foreground, palette[3]);
    EXPECT_EQ(grid.at(1, 0).background, palette[0]);
    EXPECT_EQ(grid.at(2, 0).foreground, palette[5]);
}

TEST(DrawCells, AFirstDrawPlacesTheAreaAndSetsColoursOnlyWhenTheyChange) {
    const CellGrid grid = block_cells(from_ascii({"1.1.", "...."}), palette, BlockShape::quadrants);
    const std::string bytes = draw_cells(grid, nullptr, CellArea{3, 1, 2, 1}, ColourDepth::direct);
    // The area counts from 0 and the cursor address from 1, row first, so column 3, row 1 becomes
    // 2;4. The second glyph follows bare: the cursor has already moved on to it and the colours
    // still hold.
    EXPECT_EQ(bytes, "\x1b[2;4H\x1b[38;2;0;0;170;48;2;0;0;0m\u2598\u2598");
}

TEST(DrawCells, OnlyChangedCellsAreSent) {
    const CellGrid before = block_cells(from_ascii({"1.1.1.", "......"}), palette, BlockShape::quadrants);
    const CellGrid now = block_cells(from_ascii({"1.1.14", "......"}), palette, BlockShape::quadrants);
    EXPECT_EQ(draw_cells(now, &before, CellArea{0, 0, 3, 1}, ColourDepth::indexed_256),
              "\x1b[1;3H\x1b[38;5;19;48;5;16m\u2580");  // colour 4 is lit, drawn in colour 1
    // With nothing changed there is not even a cursor move.
    EXPECT_EQ(draw_cells(now, &now, CellArea{0, 0, 3, 1}, ColourDepth::direct), "");
}

TEST(Nearest256, PicksTheCubeOrTheGreyRamp) {
    EXPECT_EQ(nearest_256(Rgb{0, 0, 0}), 16);
    EXPECT_EQ(nearest_256(Rgb{255, 255, 255}), 231);
    // The cube starts at 16 and red steps by 36; 170 is nearest to its level 3, which is 175, so
    // 16 + 3 * 36 = 124. Grey 85 is closer to the ramp's 88 than to the cube's 95.
    EXPECT_EQ(nearest_256(Rgb{170, 0, 0}), 124);
    EXPECT_EQ(nearest_256(Rgb{85, 85, 85}), 240);
}

TEST(FitArea, KeepsFourByThreeCentredInTheTerminal) {
    // With cells twice as high as wide, 24 rows are as tall as 48 columns are wide, and 48 * 4 / 3
    // = 64 columns, leaving 8 on each side.
    EXPECT_EQ(fit_area(80, 24, 2.0, 4.0 / 3.0), (CellArea{8, 0, 64, 24}));
    EXPECT_EQ(fit_area(200, 24, 2.0, 4.0 / 3.0), (CellArea{68, 0, 64, 24}));
    // Here the width is the limit: 40 columns need 30 column widths of height, or 15 rows, and the
    // odd spare row goes below.
    EXPECT_EQ(fit_area(40, 50, 2.0, 4.0 / 3.0), (CellArea{0, 17, 40, 15}));
    // The exact height would be under half a row; the area never shrinks to nothing here.
    EXPECT_EQ(fit_area(1, 1, 2.0, 4.0 / 3.0), (CellArea{0, 0, 1, 1}));
}

}  // namespace
}  // namespace pc
