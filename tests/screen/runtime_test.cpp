// SPDX-License-Identifier: MIT
// Modes and their state, the world window, points, colours, the random sequence and text
// drawn on graphics screens.
#include <gtest/gtest.h>

#include "pc/machine/current.hpp"
#include "pc/video/font.hpp"
#include "rig.hpp"
#include "screen/screen.hpp"
#include "screen/screen_modes.hpp"

namespace screen::testing {
namespace {

// Drives Runtime on headless machines and checks the framebuffer, cursor, colour, window and
// random sequence it leaves behind. A typical test sets a mode first, then a window or colour,
// then draws, and the order matters because changing to another mode drops the window and resets
// the rest. Expected pictures are worked out by hand or built by expected_text from draw_glyph,
// while PointDrawing is held against the run-time's own calls. Counting the pixels whose colour is
// not 0, together with one look at the expected place, proves that a point landed there and
// nowhere else.
int lit_pixels(const pc::Framebuffer& screen) {
    int count = 0;
    for (const auto pixel : screen.pixels()) count += pixel != 0;
    return count;
}

TEST(RandomUnit, FollowsTheFixedSequenceFromItsStart) {
    Rig rig;
    // The values are whole numbers over 2^24 = 16777216. Numerators below 2^24 fit a single
    // exactly, so plain equality is right here.
    EXPECT_EQ(rig.runtime().random_unit(), 11837123.0f / 16777216.0f);
    EXPECT_EQ(rig.runtime().random_unit(), 8949370.0f / 16777216.0f);
    EXPECT_EQ(rig.runtime().random_unit(), 9722709.0f / 16777216.0f);
    // A second run-time starts the sequence again, so its position belongs to the run-time and not
    // to the process. The decimal is the same first value, 11837123 / 2^24.
    Rig again;
    EXPECT_EQ(again.runtime().random_unit(), 0.7055475115776062f);
}

TEST(RandomUnit, StaysBelowOne) {
    Rig rig;
    for (int i = 0; i < 1 << 24; ++i) {
        const float r = rig.runtime().random_unit();
        // ASSERT leaves the test at the first bad draw; EXPECT could report up to 2^24 failures.
        ASSERT_TRUE(r >= 0.0f && r < 1.0f) << i;
    }
    // The full period of 2^24 brings the start back.
    EXPECT_EQ(rig.runtime().random_unit(), 11837123.0f / 16777216.0f);
}

// One window, one point and the pixel it must light: x1 to y2 go to set_window as they stand, x
// and y are world coordinates, and column and row count from 0 at the top left.
struct Mapping {
    const char* name;
    float x1, y1, x2, y2;
    float x, y;
    int column, row;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Mapping.
// Without it a failure would show the struct's raw bytes, with the address of the name among them.
void PrintTo(const Mapping& m, std::ostream* out) { *out << m.name; }

// Serves the TEST_P below only. The plain TESTs that share its name derive from testing::Test, and
// the parameterised ones are registered under Examples/WindowMapping.
class WindowMapping : public ::testing::TestWithParam<Mapping> {};

TEST_P(WindowMapping, LightsTheNearestPixelTiesToEven) {
    const Mapping& m = GetParam();
    Rig rig;
    rig.runtime().set_screen_mode(12, here);
    rig.runtime().set_window(m.x1, m.y1, m.x2, m.y2, 0, here);
    rig.runtime().plot_point(m.x, m.y, here);
    EXPECT_EQ(lit_pixels(rig.framebuffer()), 1);
    // 15 is the foreground mode 12 starts with, as no colour is set here.
    EXPECT_EQ(rig.framebuffer().at(m.column, m.row), 15);
}

// World y grows upwards, so the largest y is row 0. In the first case 0.25 is half of the window:
// column 639 / 2 = 319.5 and row 479 / 2 = 239.5 are both ties and go to the even 320 and 240. For
// the 24-wide square sx is 639 / 24 = 26.625 exactly, so the column is again a true tie, while the
// row falls just short of one and becomes 239.
INSTANTIATE_TEST_SUITE_P(
    Examples, WindowMapping,
    ::testing::Values(Mapping{"quarter_ties_to_even", 0, 0, 0.5f, 0.5f, 0.25f, 0.25f, 320, 240},
                      // sy is the double just below 479 / 24, so 12 * sy is just under 239.5.
                      Mapping{"centre_of_24_square", -12, -12, 12, 12, 0, 0, 320, 239},
                      Mapping{"corners_in_any_order", 12, 12, -12, -12, 0, 0, 320, 239},
                      Mapping{"top_left", 0, 0, 0.5f, 0.5f, 0, 0.5f, 0, 0},
                      Mapping{"bottom_right", 0, 0, 0.5f, 0.5f, 0.5f, 0, 639, 479}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(WindowMapping, ScaleFactorsAreFormedWideAndKeptAsDoubles) {
    Rig rig;
    rig.runtime().set_screen_mode(12, here);
    rig.runtime().set_window(-12, -12, 12, 12, 0, here);
    EXPECT_EQ(rig.runtime().scale_y(), static_cast<double>(479.0L / 24.0L));
    // The product has to be formed in long double. The stored factor is a third of a double step
    // too small, and twelve times that is exactly half a step at 239.5, so a product in double
    // would round back up to 239.5, and that tie would light row 240 instead of 239.
    EXPECT_LT(static_cast<long double>(rig.runtime().scale_y()) * 12, 239.5L);
}

TEST(WindowMapping, PointsOffTheScreenAreDroppedSilently) {
    Rig rig;
    rig.runtime().set_screen_mode(12, here);
    rig.runtime().set_window(0, 0, 0.5f, 0.5f, 0, here);
    // The first four points lie just past one side each: x = -0.01 gives column -12.78 and x =
    // 0.51 gives about 651.8, beyond 639. The others are huge, infinite or not a number.
    // Converting such values to an integer is undefined in C++, so the range has to be tested
    // before the conversion, in a way that NaN fails too.
    for (const auto& [x, y] : std::initializer_list<std::pair<float, float>>{
             {-0.01f, 0.25f}, {0.25f, -0.01f}, {0.51f, 0.25f}, {0.25f, 0.51f}, {1e30f, 0}, {-1e30f, 1e30f},
             {std::numeric_limits<float>::quiet_NaN(), 0.25f}, {std::numeric_limits<float>::infinity(), 0.25f}}) {
        rig.runtime().plot_point(x, y, here);
    }
    EXPECT_EQ(lit_pixels(rig.framebuffer()), 0);
    EXPECT_EQ(rig.runtime().mode_number(), 12) << "no error report";
}

TEST(WindowMapping, WithoutAWindowPointsArePixels) {
    Rig rig;
    rig.runtime().set_screen_mode(2, here);
    rig.runtime().plot_point(2.5f, 3.5f, here);  // ties to even: column 2, row 4
    // Without a window rows count downwards from the top, so y = 3.5 becomes row 4. The colour is
    // 1, the foreground of this two-colour mode.
    EXPECT_EQ(rig.framebuffer().at(2, 4), 1);
    EXPECT_EQ(lit_pixels(rig.framebuffer()), 1);
}

// A loop that holds the points draws what the run-time's own calls draw, and leaves the
// run-time where they leave it: the random sequence, the colour, the last point.
TEST(PointDrawing, DrawsAndGivesBackWhatTheRunTimesOwnCallsWould) {
    // Generic over the drawer, so the same calls run on a Runtime and on a PointDrawing; both need
    // random_unit, set_color and plot_point with these arguments.
    const auto draw = [](auto& drawer) {
        for (int i = 0; i < 20000; ++i) {
            const float r = drawer.random_unit();
            // The colour changes with each point and runs through all 16, so a held colour that
            // lags behind by one call gives a different picture.
            drawer.set_color(static_cast<std::int16_t>(i % 16), here);
            // Some points off the screen, the last one among them.
            drawer.plot_point(r * 1.2f - 0.1f, static_cast<float>(i % 700) / 600.0f, here);
        }
    };
    Rig own;
    Rig held;
    for (Rig* rig : {&own, &held}) {
        rig->runtime().set_screen_mode(12, here);
        rig->runtime().set_window(0, 0, 1, 1, 0, here);
    }
    draw(own.runtime());
    {
        PointDrawing drawing(held.runtime());
        draw(drawing);
        // Comes before the comparisons because those read the run-time itself, which must have the
        // colour, last point and random position back by then.
        drawing.give_back();
    }
    // Two blank screens would be equal as well; this makes sure the comparison below has something
    // to compare.
    EXPECT_GT(lit_pixels(held.framebuffer()), 1000);
    EXPECT_EQ(held.framebuffer(), own.framebuffer());
    EXPECT_EQ(held.runtime().foreground(), own.runtime().foreground());
    EXPECT_EQ(held.runtime().graphics_column(), own.runtime().graphics_column());
    EXPECT_EQ(held.runtime().graphics_row(), own.runtime().graphics_row());
    // Equal next numbers show that both sequences stand at the same position after 20000 draws.
    EXPECT_EQ(held.runtime().random_unit(), own.runtime().random_unit());
}

// A key taken through a hold comes after every point the hold drew before it, whether or
// not the refresh countdown ran out meanwhile: an end right then is the key's doing.
TEST(PointDrawing, AKeyTakenThroughTheHoldFollowsEveryPointDrawn) {
    for (const int points : {1, 10, 100000}) {
        SCOPED_TRACE(points);
        Rig rig("x");
        rig.runtime().set_screen_mode(12, here);
        PointDrawing drawing(rig.runtime());
        for (int i = 0; i < points; ++i) drawing.plot_point(float(i % 640), float(i % 480), here);
        // Takes the only key in the script. The machine must still be running after this, and the
        // next point drawn is what ends it.
        EXPECT_EQ(std::string_view(drawing.read_key()), "x");
        drawing.give_back();
        EXPECT_FALSE(rig.machine().ended_by_itself());
        rig.runtime().plot_point(1, 1, here);
        EXPECT_TRUE(rig.machine().ended_by_itself()) << "a point drawn after the key";
    }
}

// A window, colour 4, one point at (x, x) and the cursor moved: state a mode change or a clear acts on.
void leave_state(screen::Runtime& rt, float x, std::int16_t row, std::int16_t column) {
    // The window comes first so that x is a fraction of the screen, and the colour before the
    // point so that the pixel is lit in 4 and not in the default. The mode must already be set,
    // and it must have colour 4.
    rt.set_window(0, 0, 1, 1, 0, here);
    rt.set_color(4, here);
    rt.plot_point(x, x, here);
    rt.locate_cursor(row, column, here);
}

TEST(Mode, TheCurrentModeAgainChangesNothing) {
    Rig rig;
    auto& rt = rig.runtime();
    rt.set_screen_mode(9, here);
    leave_state(rt, 0.5f, 7, 9);
    rt.set_screen_mode(9, here);
    // The one pixel left by leave_state is still there: the repeated call did not clear the
    // screen.
    EXPECT_EQ(lit_pixels(rig.framebuffer()), 1);
    EXPECT_EQ(rt.foreground(), 4);
    EXPECT_TRUE(rt.has_window());
    EXPECT_EQ(rt.cursor_row(), 7);
    EXPECT_EQ(rt.cursor_column(), 9);
}

TEST(Mode, AnotherModeClearsAndResetsTheState) {
    Rig rig;
    auto& rt = rig.runtime();
    rt.set_screen_mode(12, here);
    leave_state(rt, 0.5f, 7, 9);
    rt.set_screen_mode(9, here);
    EXPECT_EQ(rig.framebuffer().width(), 640);
    EXPECT_EQ(rig.framebuffer().height(), 350);
    EXPECT_EQ(lit_pixels(rig.framebuffer()), 0);
    EXPECT_EQ(rt.foreground(), 15);
    EXPECT_FALSE(rt.has_window());
    EXPECT_EQ(rt.cursor_row(), 1);
    EXPECT_EQ(rt.cursor_column(), 1);
    // The last point goes to the middle of the new screen: 640 / 2 = 320 and 350 / 2 = 175.
    EXPECT_EQ(rt.graphics_column(), 320);
    EXPECT_EQ(rt.graphics_row(), 175);
}

TEST(Mode, ClearKeepsWindowAndColourButHomesTheCursor) {
    Rig rig;
    auto& rt = rig.runtime();
    rt.set_screen_mode(12, here);
    // The point is drawn at 0.25 and not at 0.5, because 0.5 already lands on column 320 and row
    // 240, and the check that the clear moves the last point to the middle would then prove
    // nothing.
    leave_state(rt, 0.25f, 3, 3);
    rt.clear_screen();
    EXPECT_EQ(lit_pixels(rig.framebuffer()), 0);
    EXPECT_EQ(rt.foreground(), 4);
    EXPECT_TRUE(rt.has_window());
    EXPECT_EQ(rt.cursor_row(), 1);
    EXPECT_EQ(rt.graphics_column(), 320);
    EXPECT_EQ(rt.graphics_row(), 240);
}

// The last point referenced stays the pixel it was drawn at when the window changes after it.
TEST(WindowMapping, ANewWindowKeepsTheLastPointWhereItWasDrawn) {
    Rig rig;
    auto& rt = rig.runtime();
    rt.set_screen_mode(12, here);
    rt.set_window(0, 0, 1, 1, 0, here);
    rt.plot_point(0.25f, 0.75f, here);  // column 159.75, row 119.75
    rt.set_window(-10, -10, 10, 10, 0, here);
    // 159.75 and 119.75 round to 160 and 120. Had the last point been kept in world coordinates,
    // the new window would put x = 0.25 near column 327.
    EXPECT_EQ(rt.graphics_column(), 160);
    EXPECT_EQ(rt.graphics_row(), 120);
}

// One adapter and whether it offers each of the modes 2, 3, 9 and 12.
struct AdapterModes {
    pc::Adapter adapter;
    bool mode2, mode3, mode9, mode12;
};

TEST(Mode, EachAdapterOffersItsModes) {
    const AdapterModes table[] = {
        {pc::Adapter::vga, true, false, true, true},       {pc::Adapter::mcga, true, false, false, false},
        {pc::Adapter::ega, true, false, true, false},      {pc::Adapter::ega64, true, false, true, false},
        {pc::Adapter::ega200, true, false, false, false},  {pc::Adapter::egamono, false, false, false, false},
        {pc::Adapter::cga, true, false, false, false},     {pc::Adapter::herc, false, true, false, false},
        {pc::Adapter::pc3270, false, false, false, false}, {pc::Adapter::none, false, false, false, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(pc::adapter_name(row.adapter)));
        EXPECT_EQ(graphics_mode_for(2, row.adapter).has_value(), row.mode2);
        EXPECT_EQ(graphics_mode_for(3, row.adapter).has_value(), row.mode3);
        EXPECT_EQ(graphics_mode_for(9, row.adapter).has_value(), row.mode9);
        EXPECT_EQ(graphics_mode_for(12, row.adapter).has_value(), row.mode12);
        // These mode numbers must be refused on every adapter in the table.
        for (int other : {1, 4, 7, 8, 10, 11, 13}) EXPECT_FALSE(graphics_mode_for(other, row.adapter)) << other;
    }
}

// The free functions the programs call work on the current run-time: one machine after
// another, each with its adapter, each drawn on through them.
TEST(Mode, TheFreeFunctionsDrawOnTheCurrentRunTimesMachine) {
    struct Case {
        pc::Adapter adapter;
        std::int16_t mode;
        int width, height;
        std::uint8_t colour;  // the point's, as the mode keeps it
    };
    for (const Case& c : {Case{pc::Adapter::vga, 12, 640, 480, 4}, Case{pc::Adapter::herc, 3, 720, 348, 1}}) {
        SCOPED_TRACE(std::string(pc::adapter_name(c.adapter)));
        Rig rig("", on_adapter(c.adapter));
        // Makes the rig's run-time the one the free functions use. It is declared after the rig,
        // so it is destroyed before the run-time it refers to.
        const pc::Current<Runtime> current(rig.runtime());
        set_screen_mode(c.mode);
        // Hercules has two colours, so its point is drawn in the default foreground, 1.
        if (c.adapter == pc::Adapter::vga) set_color(4);
        // The last column of row 0, so a mode narrower than expected would drop the point and fail
        // the checks below.
        plot_point(static_cast<float>(c.width - 1), 0);
        EXPECT_EQ(rig.machine().mode().width, c.width);
        EXPECT_EQ(rig.machine().mode().height, c.height);
        EXPECT_EQ(rig.framebuffer().at(c.width - 1, 0), c.colour);
        EXPECT_EQ(lit_pixels(rig.framebuffer()), 1);
    }
}

// The expected shape of one mode on one adapter. The number alone is not enough, as mode 9 has 16
// colours on VGA but 4 on ega64, with foregrounds 15 and 3.
struct ModeShape {
    int number;
    pc::Adapter adapter;
    int width, height, colours, foreground, cell_width, font_height, rows;
};

TEST(Mode, SizesColoursFontsAndDefaultForegrounds) {
    // Sizes follow from the font: 640 / 8 and 720 / 9 are both 80 columns, and 480 / 16 is 30
    // rows. On Hercules 25 rows of 14 need 350 lines, two more than the 348 there are, so the
    // lowest text row is cut off at the bottom.
    const ModeShape table[] = {
        {2, pc::Adapter::vga, 640, 200, 2, 1, 8, 8, 25},       {3, pc::Adapter::herc, 720, 348, 2, 1, 9, 14, 25},
        {9, pc::Adapter::vga, 640, 350, 16, 15, 8, 14, 25},    {9, pc::Adapter::ega64, 640, 350, 4, 3, 8, 14, 25},
        {12, pc::Adapter::vga, 640, 480, 16, 15, 8, 16, 30},
    };
    for (const auto& shape : table) {
        SCOPED_TRACE(shape.number);
        const auto mode = graphics_mode_for(shape.number, shape.adapter);
        // ASSERT, because the lines below dereference the optional.
        ASSERT_TRUE(mode);
        EXPECT_EQ(mode->video.width, shape.width);
        EXPECT_EQ(mode->video.height, shape.height);
        EXPECT_EQ(mode->video.colours(), shape.colours);
        EXPECT_EQ(mode->default_foreground, shape.foreground);
        EXPECT_EQ(mode->video.cell_width, shape.cell_width);
        EXPECT_EQ(mode->video.font->height, shape.font_height);
        EXPECT_EQ(mode->video.text_rows, shape.rows);
    }
    EXPECT_EQ(graphics_mode_for(2, pc::Adapter::cga)->video.palette, pc::black_and_white_palette());
    EXPECT_EQ(graphics_mode_for(9, pc::Adapter::ega64)->video.palette, pc::standard_palette_prefix(4));
}

TEST(SetColor, TakesTheModesColours) {
    Rig rig;
    auto& rt = rig.runtime();
    rt.set_screen_mode(12, here);
    // 0 and 15 are the two ends of the range in a 16-colour mode.
    rt.set_color(0, here);
    EXPECT_EQ(rt.foreground(), 0);
    rt.set_color(15, here);
    EXPECT_EQ(rt.foreground(), 15);
}

// ---------------------------------------------------------------- text on graphics screens

// What draw_glyph makes of `text` from the top-left cell of (row, column).
pc::Framebuffer expected_text(int width, int height, const pc::Font& font, int cell, int row, int column,
                              std::string_view text, std::uint8_t colour) {
    pc::Framebuffer screen(width, height);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Row and column count from 1: column 5 with 8-pixel cells starts at x = 32, and row 3
        // with a 16-high font at y = 32. The text does not wrap or scroll here, so callers pass
        // what fits on one row.
        pc::draw_glyph(screen, font, cell, (column - 1 + int(i)) * cell, (row - 1) * font.height,
                       static_cast<unsigned char>(text[i]), colour, 0);
    }
    return screen;
}

TEST(PrintLine, DrawsInTheForegroundWithTheRestOfTheCellBlank) {
    Rig rig;
    auto& rt = rig.runtime();
    rt.set_screen_mode(12, here);
    rig.machine().framebuffer().fill(9);  // the cells' background must become 0
    rt.set_color(4, here);
    rt.locate_cursor(3, 5, here);
    rt.print_line("Ab!");
    EXPECT_EQ(rt.cursor_row(), 4);
    EXPECT_EQ(rt.cursor_column(), 1);
    pc::Framebuffer expected = expected_text(640, 480, pc::font_8x16(), 8, 3, 5, "Ab!", 4);
    int lit = 0;
    for (int y = 32; y < 48; ++y) {
        for (int x = 32; x < 56; ++x) {
            ASSERT_EQ(rig.framebuffer().at(x, y), expected.at(x, y)) << x << "," << y;
            lit += expected.at(x, y) != 0;
        }
    }
    EXPECT_GT(lit, 20) << "the font draws something";
    EXPECT_EQ(rig.framebuffer().at(31, 32), 9) << "left of the text untouched";
    EXPECT_EQ(rig.framebuffer().at(56, 40), 9) << "right of the text untouched";
}

TEST(PrintLine, HerculesCellsAreNinePixelsWide) {
    Rig rig("", on_adapter(pc::Adapter::herc));
    auto& rt = rig.runtime();
    rt.set_screen_mode(3, here);
    // The text takes the last two cells of the row, pixels 702 to 719, and must not wrap. Row 23
    // is the lowest from which the line end does not scroll the picture.
    rt.locate_cursor(23, 79, here);
    rt.print_line("MW");
    EXPECT_EQ(rig.framebuffer(), expected_text(720, 348, pc::font_8x14(), 9, 23, 79, "MW", 1));
}

TEST(PrintLine, TheLastWindowRowScrollsTheWindowUp) {
    Rig rig;
    auto& rt = rig.runtime();
    rt.set_screen_mode(2, here);
    rt.print_line("top");
    // Row 24 is the last row of the scrolling window, one above the screen's last row. The line
    // end there moves everything up one row and leaves the cursor on 24.
    rt.locate_cursor(24, 1, here);
    rt.print_line("bottom");
    EXPECT_EQ(rt.cursor_row(), 24);
    // "top" is gone up and away, "bottom" now stands on row 23, row 24 is blank.
    EXPECT_EQ(rig.framebuffer(), expected_text(640, 200, pc::font_8x8(), 8, 23, 1, "bottom", 1));
}

TEST(PrintLine, LongTextWrapsAtTheEightiethColumn) {
    Rig rig;
    auto& rt = rig.runtime();
    rt.set_screen_mode(2, here);
    const std::string text = std::string(79, '-') + "XY";
    rt.print_line(text);
    EXPECT_EQ(rt.cursor_row(), 3);
    pc::Framebuffer expected = expected_text(640, 200, pc::font_8x8(), 8, 1, 1, text.substr(0, 80), 1);
    // The 79 dashes and the X fill row 1, so the Y starts row 2, whose top line is 8.
    pc::draw_glyph(expected, pc::font_8x8(), 8, 0, 8, 'Y', 1, 0);
    EXPECT_EQ(rig.framebuffer(), expected);
    // Exactly 80 characters leave no empty row behind.
    rt.print_line(std::string(80, '-'));
    // The full line started on row 3, so the step to row 4 happens once and not for both the wrap
    // and the line end.
    EXPECT_EQ(rt.cursor_row(), 4);
}

TEST(PrintLine, TextModeWritesTheLineToStandardOutput) {
    Rig rig;
    ::testing::internal::CaptureStdout();
    rig.runtime().clear_screen();      // not a terminal: no escape sequences
    rig.runtime().locate_cursor(3, 4, here);
    rig.runtime().print_line("Select Video mode");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Select Video mode\n");
}

TEST(PrintLine, TextModeOnATerminalMovesTheCursorWithEscapes) {
    Rig rig("", at_a_terminal());
    ::testing::internal::CaptureStdout();
    // On a terminal a clear sends cursor home and erase screen, and the cursor move sends
    // ESC[row;columnH, so row 3 and column 4 come out as 3;4.
    rig.runtime().clear_screen();
    rig.runtime().locate_cursor(3, 4, here);
    rig.runtime().print_line("hi");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\x1b[H\x1b[2J\x1b[3;4Hhi\n");
}

TEST(ReadKey, GivesOneOrTwoCharactersAndNeverWaits) {
    Rig rig("a<F1>V");
    auto& rt = rig.runtime();
    EXPECT_EQ(rt.read_key().view(), "a");
    // F1 gives a NUL and a second character. The length 2 is needed because a view built from the
    // bare literal would stop at the NUL.
    EXPECT_EQ(rt.read_key().view(), std::string_view("\0;", 2));
    EXPECT_EQ(rt.read_key().view(), "V");
    // The script is used up here, and each further read has to come back empty at once instead of
    // waiting for a key.
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(rt.read_key().empty());
}

}  // namespace
}  // namespace screen::testing
