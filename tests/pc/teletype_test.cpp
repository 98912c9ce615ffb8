// SPDX-License-Identifier: MIT
// The teletype both libraries write through: where the cursor goes, when a full row
// wraps, what scrolls, and what it draws on a graphics screen. Small grids keep the
// pictures readable.
#include "pc/video/teletype.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace pc {
namespace {

// The grid as its characters, one line a row.
std::string rows_of(const TextScreen& text) {
    std::string out;
    for (int row = 0; row < text.rows(); ++row) {
        for (int column = 0; column < text.columns(); ++column) out += static_cast<char>(text.at({row, column}).code);
        out += '\n';
    }
    return out;
}

Teletype grid(int columns, int rows, Wrap wrap = Wrap::at_once) {
    Teletype teletype;
    teletype.reset(columns, rows, std::nullopt);
    teletype.set_wrap(wrap);
    return teletype;
}

TEST(Teletype, ControlCharactersMoveTheCursorAndEverythingElseIsAGlyph) {
    Teletype teletype = grid(6, 3);
    teletype.write("ab\ncd\rX\tY", light_grey_on_black);
    EXPECT_EQ(rows_of(teletype.cells()),
              "ab    \n"
              "X     \n"
              "Y     \n")
        << "the tab wrote blanks to the end of the row, which wrapped";
    EXPECT_EQ(teletype.cursor(), (TextPlace{2, 1}));
    teletype.write("\a\b\bZ", light_grey_on_black);
    EXPECT_EQ(rows_of(teletype.cells()),
              "ab    \n"
              "X    Z\n"
              "Y     \n")
        << "a bell is silent; a backspace at the left end goes back over the wrap";
}

struct WrapCase {
    const char* name;
    Wrap wrap;
    const char* text;
    const char* rows;
    TextPlace cursor;
};

void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

class FullRows : public ::testing::TestWithParam<WrapCase> {};

TEST_P(FullRows, WrapAsTheirWriterWants) {
    const WrapCase& c = GetParam();
    Teletype teletype = grid(3, 3, c.wrap);
    teletype.write(c.text, light_grey_on_black);
    EXPECT_EQ(rows_of(teletype.cells()), c.rows);
    EXPECT_EQ(teletype.cursor(), c.cursor);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, FullRows,
    ::testing::Values(WrapCase{"bios_moves_on_at_once", Wrap::at_once, "abc\nd", "abc\n   \nd  \n", {2, 1}},
                      WrapCase{"basic_waits_for_the_next_character", Wrap::before_next_character, "abc\nd",
                               "abc\nd  \n   \n", {1, 1}},
                      WrapCase{"basic_wraps_when_it_comes", Wrap::before_next_character, "abcd", "abc\nd  \n   \n",
                               {1, 1}},
                      WrapCase{"basic_backspace_from_the_held_wrap", Wrap::before_next_character, "abc\bX",
                               "abX\n   \n   \n", {0, 3}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Teletype, ALineFeedAtTheWindowBottomScrollsOnlyTheWindow) {
    Teletype teletype = grid(2, 4);
    teletype.set_window(0, 2);  // the last row stays put, as the run-time's 25th row does
    teletype.place_cursor({3, 0});
    teletype.write("zz", light_grey_on_black);
    teletype.place_cursor({0, 0});
    teletype.write("1\n2\n3\n4", light_grey_on_black);
    EXPECT_EQ(rows_of(teletype.cells()),
              "2 \n"
              "3 \n"
              "4 \n"
              "zz\n");
    EXPECT_EQ(teletype.scrolls(), 1u);
}

TEST(Teletype, CursorBackAndEraseActOnTheCursorRowAsATerminalDoes) {
    Teletype teletype = grid(5, 2);
    teletype.write("hello", light_grey_on_black);  // wraps to row 1
    teletype.write("xy", light_grey_on_black);
    teletype.cursor_back(5);
    EXPECT_EQ(teletype.cursor(), (TextPlace{1, 0})) << "never past the left end";
    teletype.place_cursor({0, 2});
    teletype.erase_to_line_end(light_grey_on_black);
    EXPECT_EQ(rows_of(teletype.cells()),
              "he   \n"
              "xy   \n");
    teletype.clear(light_grey_on_black);
    EXPECT_EQ(rows_of(teletype.cells()), "     \n     \n");
    EXPECT_EQ(teletype.cursor(), (TextPlace{0, 0}));
}

// Blanking fills by copying what it has filled so far, so sizes that are no power of two,
// one cell and a full graphics grid are where a cell would be missed.
TEST(Teletype, ClearAndForgetCellsBlankEveryCellOfAnyGrid) {
    const struct {
        int columns, rows;
    } grids[] = {{1, 1}, {3, 1}, {7, 5}, {8, 4}, {80, 30}};
    const std::uint8_t written = text_attribute(14, 1);
    const std::uint8_t cleared = text_attribute(0, 4);
    for (const auto& size : grids) {
        Teletype teletype = grid(size.columns, size.rows, Wrap::before_next_character);
        teletype.write(std::string(std::size_t(size.columns) * std::size_t(size.rows), '#'), written);
        const TextPlace cursor = teletype.cursor();
        const auto every_cell_is = [&](TextCell cell) {
            for (int row = 0; row < size.rows; ++row)
                for (int column = 0; column < size.columns; ++column)
                    if (teletype.cells().at({row, column}) != cell) return false;
            return true;
        };
        ASSERT_TRUE(every_cell_is({'#', written})) << size.columns << "x" << size.rows;
        teletype.forget_cells();
        EXPECT_TRUE(every_cell_is({' ', light_grey_on_black})) << size.columns << "x" << size.rows;
        EXPECT_EQ(teletype.cursor(), cursor) << "forgetting the cells leaves the cursor where it is";
        teletype.write(std::string(std::size_t(size.columns), '#'), written);
        teletype.clear(cleared);
        EXPECT_TRUE(every_cell_is({' ', cleared})) << size.columns << "x" << size.rows;
    }
}

// A two-row font whose first row tells odd codes from even, on a screen one pixel wider
// and taller than the three 2-pixel cells of its two text rows.
std::array<std::uint8_t, 256 * 2> tiny_glyphs() {
    std::array<std::uint8_t, 256 * 2> glyphs{};
    for (int code = 0x21; code < 0x7f; ++code) {
        glyphs[std::size_t(code) * 2] = (code & 1) != 0 ? 0xC0 : 0x80;
        glyphs[std::size_t(code) * 2 + 1] = 0x40;
    }
    return glyphs;
}
const std::array<std::uint8_t, 256 * 2> tiny_data = tiny_glyphs();
const Font tiny_font{8, 2, tiny_data};

std::string pixels_of(const Framebuffer& screen) {
    std::string art;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) art += ".#?"[std::min<int>(screen.at(x, y), 2)];
        art += '\n';
    }
    return art;
}

TEST(TeletypeOnAGraphicsScreen, DrawsEachCellAndScrollsThePixelsOfItsWindow) {
    Framebuffer screen(7, 5);
    Teletype teletype;
    teletype.reset(3, 2, GlyphCanvas{&screen, &tiny_font, 2});
    screen.set(6, 2, 2);  // a point right of the text scrolls with it, as the BIOS moves pixels
    teletype.write("abcab", text_attribute(1, 0));
    EXPECT_EQ(pixels_of(screen),
              "###.##.\n"
              ".#.#.#.\n"
              "###...?\n"
              ".#.#...\n"
              ".......\n");
    teletype.write("\nc", text_attribute(1, 0));
    EXPECT_EQ(pixels_of(screen),
              "###...?\n"
              ".#.#...\n"
              "##.....\n"
              ".#.....\n"
              ".......\n")
        << "the first row scrolled away; the fifth pixel row is outside the text area";
    EXPECT_EQ(rows_of(teletype.cells()), "ab \nc  \n");
}

}  // namespace
}  // namespace pc
