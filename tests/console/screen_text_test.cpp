// Text on a graphics screen: cursor, wrapping, scrolling, colours. A made-up font keeps
// the pictures small: every glyph is two rows, its first row tells odd codes from even.
#include "console/screen_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace console {
namespace {

std::array<std::uint8_t, 256 * 2> tiny_glyphs() {
    std::array<std::uint8_t, 256 * 2> glyphs{};
    for (int code = 0x21; code < 0x7f; ++code) {
        glyphs[std::size_t(code) * 2] = (code & 1) != 0 ? 0xC0 : 0x80;
        glyphs[std::size_t(code) * 2 + 1] = 0x40;
    }
    return glyphs;
}

const std::array<std::uint8_t, 256 * 2> glyph_data = tiny_glyphs();
const pc::Font tiny_font{8, 2, glyph_data};

// Three columns of 2-pixel cells, two text rows, on a screen one pixel wider and taller.
pc::VideoMode tiny_mode() {
    pc::VideoMode mode;
    mode.width = 7;
    mode.height = 5;
    mode.palette = pc::Palette(4);
    mode.font = &tiny_font;
    mode.cell_width = 2;
    mode.text_columns = 3;
    mode.text_rows = 2;
    return mode;
}

std::string to_ascii(const pc::Framebuffer& screen) {
    std::string art;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const auto colour = screen.at(x, y);
            art += colour == 0 ? '.' : colour == 3 ? '#' : '?';
        }
        art += '\n';
    }
    return art;
}

struct TinyScreen : testing::Test {
    pc::VideoMode mode = tiny_mode();
    pc::Framebuffer screen{mode.width, mode.height};
    ScreenText text;
};

TEST_F(TinyScreen, DrawsInTheHighestColourFromTheTopLeft) {
    text.write("ab\nc", screen, mode);
    EXPECT_EQ(to_ascii(screen),
              "###....\n"
              ".#.#...\n"
              "##.....\n"
              ".#.....\n"
              ".......\n");
    EXPECT_EQ(text.row(), 1);
    EXPECT_EQ(text.column(), 1);
}

TEST_F(TinyScreen, WrapsAtTheLastColumnAndScrollsAtTheBottomRow) {
    text.write("abcab", screen, mode);
    EXPECT_EQ(to_ascii(screen),
              "###.##.\n"
              ".#.#.#.\n"
              "###....\n"
              ".#.#...\n"
              ".......\n");
    text.write("\nc", screen, mode);  // the first row scrolls away; the fifth pixel row is outside the text area
    EXPECT_EQ(to_ascii(screen),
              "###....\n"
              ".#.#...\n"
              "##.....\n"
              ".#.....\n"
              ".......\n");
}

TEST_F(TinyScreen, BackspaceAndCarriageReturnMoveTheCursorAndBlankCellsOverwrite) {
    text.write("abc", screen, mode);  // wraps to the second row
    text.write("\b", screen, mode);   // back over the wrap to the last column of the first row
    EXPECT_EQ(text.row(), 0);
    EXPECT_EQ(text.column(), 2);
    text.write(" \r", screen, mode);
    EXPECT_EQ(text.row(), 1);
    EXPECT_EQ(text.column(), 0);
    EXPECT_EQ(to_ascii(screen),
              "###....\n"
              ".#.#...\n"
              ".......\n"
              ".......\n"
              ".......\n");
}

TEST_F(TinyScreen, HomeStartsAgainAtTheTopLeft) {
    text.write("a\nb", screen, mode);
    text.home();
    text.write("a", screen, mode);
    EXPECT_EQ(text.row(), 0);
    EXPECT_EQ(text.column(), 1);
}

}  // namespace
}  // namespace console
