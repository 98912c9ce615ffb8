// SPDX-License-Identifier: MIT
// The monitor's picture of the text screen: glyphs in their cells, the ninth column, the
// blinking cursor, scrolling, and each adapter's text size. A made-up four-row font whose
// first row is the character's own code keeps the pictures small and telling.
#include "pc/video/monitor.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace pc {
namespace {

// Renders text screens with a tiny font and compares the resulting pixels, written out as rows of
// hexadecimal digits, with pictures spelled out in the tests. The font data built here puts each
// character's code in the top row of its glyph and leaves the other three rows empty, with the
// space wholly blank. The first tests call the drawing functions directly on a TextScreen; the
// later ones go through Monitor, which adds scrolling, adapter sizes and the switch between text
// and graphics.
std::array<std::uint8_t, 256 * 4> code_glyphs() {
    std::array<std::uint8_t, 256 * 4> glyphs{};
    for (int code = 0; code < 256; ++code) glyphs[std::size_t(code) * 4] = static_cast<std::uint8_t>(code == ' ' ? 0 : code);
    return glyphs;
}
// Must stay above code_font, which is built from it: objects in one file are initialised in the
// order they are defined.
const std::array<std::uint8_t, 256 * 4> code_data = code_glyphs();
const Font code_font{8, 4, code_data};

// Pixels of the picture from (x, y), `width` by `height`: '.' for colour 0, else the
// colour number in hexadecimal.
std::string ascii(const Framebuffer& picture, int x, int y, int width, int height) {
    std::string art;
    for (int row = y; row < y + height; ++row) {
        // The mask keeps the index within the sixteen digits, so colour 14 shows as E.
        for (int column = x; column < x + width; ++column) art += "0123456789ABCDEF"[picture.at(column, row) & 15];
        art += '\n';
    }
    for (char& c : art) c = c == '0' ? '.' : c;
    return art;
}

// The picture starts without a size and takes it from the drawing: 80 columns of 8 pixels and 25
// rows of 4 make 640 by 100.
Framebuffer picture_of(const TextScreen& text, TextDisplay display, CursorPhase cursor = CursorPhase::off) {
    Framebuffer picture;
    draw_text_screen(text, display, cursor, picture);
    return picture;
}

TEST(TextPicture, AGlyphStandsInItsCellInItsColoursAndTheRestIsBackground) {
    TextScreen text;
    // Row 1, column 2 puts the cell at x 16, y 4. The window read below starts one pixel up and
    // left of it, so a glyph that strayed out of its cell would show in the border.
    text.set({1, 2}, {0xA5, text_attribute(14, 1)});  // 10100101: its top row as the font has it
    const Framebuffer picture = picture_of(text, {&code_font, 8});
    EXPECT_EQ(picture.width(), 640);
    EXPECT_EQ(picture.height(), 100);
    EXPECT_EQ(ascii(picture, 15, 3, 10, 6),
              "..........\n"
              ".E1E11E1E.\n"
              ".11111111.\n"
              ".11111111.\n"
              ".11111111.\n"
              "..........\n");
}

TEST(TextPicture, TheNinthColumnRepeatsTheEighthOnlyForTheLineDrawingCharacters) {
    TextScreen text;
    text.set({0, 0}, {0xC5, light_grey_on_black});  // 11000101, in the line-drawing range
    text.set({0, 1}, {0xBF, light_grey_on_black});  // 10111111, just below it
    text.set({0, 2}, {0xE1, light_grey_on_black});  // 11100001, just above it
    const Framebuffer picture = picture_of(text, {&code_font, 9});
    EXPECT_EQ(picture.width(), 720);
    // Three cells of nine pixels. The eighth pixel is lit in all three glyphs, yet only the first
    // carries it into the ninth column.
    EXPECT_EQ(ascii(picture, 0, 0, 27, 1), "77...7.77" "7.777777." "777....7.\n");
}

TEST(TextPicture, TheCursorIsTheCellsTwoBottomLinesInItsForegroundWhileOn) {
    TextScreen text;
    // The code of '!' is 00100001, so with foreground 4 on background 2 its top row reads
    // 22422224.
    text.set({0, 1}, {'!', text_attribute(4, 2)});
    text.set_cursor({0, 1});
    const TextDisplay display{&code_font, 8};
    // Starts at x 7 to take in the last pixel of the cell before and the first of the cell after,
    // which the cursor must leave alone.
    EXPECT_EQ(ascii(picture_of(text, display, CursorPhase::on), 7, 0, 10, 4),
              ".22422224.\n"
              ".22222222.\n"
              ".44444444.\n"
              ".44444444.\n");
    EXPECT_EQ(ascii(picture_of(text, display, CursorPhase::off), 8, 0, 8, 4),
              "22422224\n"
              "22222222\n"
              "22222222\n"
              "22222222\n");
}

struct BlinkCase {
    int milliseconds;
    CursorPhase phase;
};

TEST(TextPicture, TheCursorBlinksSixteenRefreshesOnAndSixteenOff) {
    // Each phase lasts 256 ms, and the cases sit on both sides of the changes. 1000 ms falls in
    // the fourth phase (1000 / 256 = 3) and 1300 in the sixth, both odd counts and so off.
    for (const auto& [milliseconds, phase] : {BlinkCase{0, CursorPhase::on}, BlinkCase{255, CursorPhase::on},
                                             BlinkCase{256, CursorPhase::off}, BlinkCase{511, CursorPhase::off},
                                             BlinkCase{512, CursorPhase::on}, BlinkCase{1000, CursorPhase::off},
                                             BlinkCase{1024, CursorPhase::on}, BlinkCase{1300, CursorPhase::off}}) {
        EXPECT_EQ(cursor_phase_after(std::chrono::milliseconds(milliseconds)), phase) << milliseconds << " ms";
    }
}

TEST(TextPicture, AWrapHeldBackShowsTheCursorOnTheLastColumn) {
    TextScreen text;
    // Column 80 is one past the last. The cursor is drawn in column 79 instead, at x 632 to 639,
    // which is why two dots lead each line of the window from 630.
    text.set_cursor({3, 80});
    const Framebuffer picture = picture_of(text, {&code_font, 8}, CursorPhase::on);
    EXPECT_EQ(ascii(picture, 630, 12, 10, 4), "..........\n" "..........\n" "..77777777\n" "..77777777\n");
}

TEST(TextPicture, ALineFeedOnTheBottomRowScrollsTheScreenUp) {
    Monitor monitor(Adapter::vga);
    // The first 24 line feeds bring the cursor to the bottom row; the last two each scroll the
    // screen by one, which leaves Z on row 23 and row 24 empty.
    for (char line = 'A'; line <= 'Z'; ++line) monitor.teletype().write(std::string(1, line) + "\n", light_grey_on_black);
    // 26 lines and a line feed on 25 rows: A and B are gone, C stands on the top row.
    EXPECT_EQ(monitor.text().at({0, 0}).code, 'C');
    EXPECT_EQ(monitor.text().at({23, 0}).code, 'Z');
    EXPECT_EQ(monitor.text().at({24, 0}).code, ' ');
    monitor.set_cursor_phase(CursorPhase::off);
    Framebuffer expected(720, 400);
    // Drawn straight into a picture of 80 cells by 9 and 25 rows by 16, so the monitor's cell is
    // checked against the font itself.
    draw_glyph(expected, font_8x16(), 9, 0, 0, 'C', 7, 0);
    EXPECT_EQ(ascii(monitor.picture(), 0, 0, 9, 16), ascii(expected, 0, 0, 9, 16));
}

TEST(TextPicture, DrawingOnlyWhatChangedGivesTheSamePictureAsDrawingItAll) {
    TextScreen before;
    before.set({2, 3}, {'x', light_grey_on_black});
    before.set_cursor({2, 3});
    const TextDisplay display{&code_font, 9};
    Framebuffer picture = picture_of(before, display, CursorPhase::on);
    TextScreen after = before;
    // This cell also held the cursor, so its redraw has to show the new glyph and lose the old
    // cursor lines.
    after.set({2, 3}, {'y', text_attribute(4, 1)});
    after.set({24, 79}, {0xC4, light_grey_on_black});
    after.set_cursor({7, 80});  // a wrap held back: shown on the last column
    for (const CursorPhase phase : {CursorPhase::on, CursorPhase::off}) {
        // Redrawing works in place, so each phase needs its own copy of the earlier picture.
        Framebuffer redrawn = picture;
        // The second and third arguments must describe what the picture already shows. Cells that
        // look unchanged against them may be left as they are, so a wrong earlier state would
        // leave old pixels behind.
        redraw_text_screen(after, before, CursorPhase::on, display, phase, redrawn);
        EXPECT_EQ(redrawn, picture_of(after, display, phase));
    }
    Framebuffer blinked = picture;
    // The same text is passed as old and new, so only the cursor phase differs.
    redraw_text_screen(before, before, CursorPhase::on, display, CursorPhase::off, blinked);
    EXPECT_EQ(blinked, picture_of(before, display, CursorPhase::off)) << "a blink alone redraws the cursor's cell";
}

// The sizes hang together as 80 cells across and 25 down: 9 by 14 cells, for example, make 720 by
// 350.
struct AdapterText {
    Adapter adapter;
    int width, height, cell_width, cell_height;
};

TEST(TextPicture, EachAdapterShowsItsTextModeAtItsOwnSize) {
    for (const auto& c : {AdapterText{Adapter::vga, 720, 400, 9, 16}, AdapterText{Adapter::mcga, 720, 400, 9, 16},
                          AdapterText{Adapter::ega, 640, 350, 8, 14}, AdapterText{Adapter::ega64, 640, 350, 8, 14},
                          AdapterText{Adapter::ega200, 640, 200, 8, 8}, AdapterText{Adapter::cga, 640, 200, 8, 8},
                          AdapterText{Adapter::herc, 720, 350, 9, 14}, AdapterText{Adapter::egamono, 720, 350, 9, 14},
                          AdapterText{Adapter::pc3270, 720, 350, 9, 14}}) {
        Monitor monitor(c.adapter);
        const MonitorMode mode = monitor.mode();
        EXPECT_EQ(mode.kind, ScreenKind::text);
        EXPECT_EQ(mode.label, "text 80x25");
        EXPECT_EQ(mode.width, c.width) << adapter_name(c.adapter);
        EXPECT_EQ(mode.height, c.height) << adapter_name(c.adapter);
        EXPECT_EQ(monitor.picture().width(), c.width) << adapter_name(c.adapter);
        EXPECT_EQ(monitor.picture().height(), c.height) << adapter_name(c.adapter);
        EXPECT_EQ(monitor.cell_width(), c.cell_width) << adapter_name(c.adapter);
        EXPECT_EQ(monitor.cell_height(), c.cell_height) << adapter_name(c.adapter);
    }
}

TEST(Monitor, AGraphicsModeShowsItsFramebufferAndTextModeComesBackBlank) {
    Monitor monitor(Adapter::vga);
    monitor.teletype().write("menu", light_grey_on_black);
    VideoMode mode;
    mode.width = 640;
    mode.height = 480;
    mode.palette = standard_palette();
    mode.font = &font_8x16();
    // 480 lines divided by the 16 of the font give the 30 rows.
    mode.text_rows = 30;
    monitor.set_graphics_mode(mode);
    EXPECT_EQ(monitor.mode(), (MonitorMode{ScreenKind::graphics, 640, 480, "640x480, 16 colours"}));
    monitor.framebuffer().set(5, 6, 9);
    // Compares addresses: in graphics mode the picture is the framebuffer itself, so a pixel set
    // there shows without a copy.
    EXPECT_EQ(&monitor.picture(), &monitor.framebuffer());
    EXPECT_EQ(monitor.text().rows(), 30);
    EXPECT_TRUE(monitor.text().blank()) << "setting a mode clears video memory";
    monitor.set_text_mode();
    EXPECT_TRUE(monitor.text().blank());
    // Back to the adapter's own text size, 80 cells of 9 pixels, not the 640 of the graphics mode.
    EXPECT_EQ(monitor.picture().width(), 720);
}

}  // namespace
}  // namespace pc
