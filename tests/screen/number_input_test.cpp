// SPDX-License-Identifier: MIT
// The number grammar and its conversion, line editing, and input_number's texts.
#include "screen/number_input.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include "pc/input/echo.hpp"
#include "rig.hpp"

namespace screen::testing {
namespace {

// Checks how typed keys become a single-precision number, on three levels: read_number_line judges
// finished lines, LineEditor turns key scripts into a line, and input_number joins both with the
// question and its answers on the screen. A number verdict lets input_number return, while redo
// and overflow make it print a message and ask again, so scripts for refused lines carry a second
// answer. Output is compared as captured standard output or, in a graphics mode, as a framebuffer
// drawn with the same font. Rigs are built inside the tests, so keys and cursor positions do not
// carry over between cases.
struct LineCase {
    const char* line;
    NumberVerdict verdict;
    // Compared only when the verdict is number; the zeros beside redo and overflow are fillers.
    float value;
};

TEST(ReadNumberLine, GrammarAndConversion) {
    const float max = std::numeric_limits<float>::max();
    // Blank lines count as 0, and d marks an exponent as e does: 2d2 is 2 * 10^2 = 200. 1.5e-50 is
    // below the smallest single, about 1.4e-45, and becomes 0 instead of being refused.
    // 3.4028235e38 still rounds to the largest single, but 3.4028236e38 lies past the midpoint
    // between that and 2^128 and so overflows.
    const LineCase table[] = {
        {"", NumberVerdict::number, 0},
        {"   ", NumberVerdict::number, 0},
        {" 12 ", NumberVerdict::number, 12},
        {"1e3", NumberVerdict::number, 1000},
        {"+2.5E-1", NumberVerdict::number, 0.25f},
        {".5", NumberVerdict::number, 0.5f},
        {"7.", NumberVerdict::number, 7},
        {"2d2", NumberVerdict::number, 200},
        {"0.1", NumberVerdict::number, 0.1f},
        {"3.4028235e38", NumberVerdict::number, max},
        {"-3.4028235e38", NumberVerdict::number, -max},
        {"1.5e-50", NumberVerdict::number, 0},
        {"1e3x", NumberVerdict::redo, 0},
        {"abc", NumberVerdict::redo, 0},
        {"12 3", NumberVerdict::redo, 0},
        {"1,2", NumberVerdict::redo, 0},
        {".", NumberVerdict::redo, 0},
        {"-", NumberVerdict::redo, 0},
        {"1e", NumberVerdict::redo, 0},
        {"1e+", NumberVerdict::redo, 0},
        {"1e39", NumberVerdict::overflow, 0},
        {"-1e39", NumberVerdict::overflow, 0},
        {"1e400", NumberVerdict::overflow, 0},
        {"3.4028236e38", NumberVerdict::overflow, 0},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.line);
        const NumberAnswer answer = read_number_line(c.line);
        EXPECT_EQ(answer.verdict, c.verdict);
        if (c.verdict == NumberVerdict::number) {
            EXPECT_EQ(answer.value, c.value);
        }
    }
    // -0 stands outside the table because -0.0f == 0.0f holds, so a lost sign shows up only
    // through signbit.
    const NumberAnswer minus_zero = read_number_line("-0");
    EXPECT_EQ(minus_zero.verdict, NumberVerdict::number);
    EXPECT_EQ(minus_zero.value, 0.0f);
    EXPECT_TRUE(std::signbit(minus_zero.value));
}

TEST(ReadNumberLine, RoundsThroughDoubleToSingle) {
    // The decimal lies just above the midpoint of two singles, but its nearest double
    // is the midpoint itself, which then goes to the even single: double rounding, as
    // the conversion through double does it.
    const NumberAnswer answer = read_number_line("1.000000059604644775390625000000001");
    EXPECT_EQ(answer.value, 1.0f);
    // This decimal is about one and a half double steps above the midpoint 1 + 2^-24, so its
    // nearest double stays above the midpoint and the single rounds up to 1 + 2^-23.
    EXPECT_EQ(read_number_line("1.0000000596046451").value, 1.00000011920928955078125f);
}

std::string edited(std::string_view keys) {
    LineEditor editor;
    for (const auto& item : pc::parse_key_script(keys)) {
        // std::get throws when the script item is not a key, so these scripts may hold keys only.
        const pc::Key key = std::get<pc::Key>(item);
        if (editor.apply(key) == LineEditor::Outcome::entered) break;
    }
    return editor.text();
}

TEST(LineEditor, EditingKeys) {
    EXPECT_EQ(edited("12<Backspace>3<Enter>"), "13");
    EXPECT_EQ(edited("13<Left>2<Enter>"), "123");
    EXPECT_EQ(edited("23<Home>1<End>4<Enter>"), "1234");
    // No Enter here, so the text is taken when the script runs out. Two Lefts put the cursor after
    // the 1, Del removes the 2, 3 goes in before the 4, Right steps over the 4 and 5 lands at the
    // end.
    EXPECT_EQ(edited("124<Left><Left><Del>3<Right>5"), "1345");
    EXPECT_EQ(edited("abc<Esc>42<Enter>"), "42");
    // Backspace, Del and Left on an empty line and Right at the end do nothing, and Up, F1 and
    // PgDn leave the text as it is.
    EXPECT_EQ(edited("<Backspace><Del><Left>7<Right><Right>8<Up><F1><PgDn>"), "78");
    EXPECT_EQ(edited("1<Enter>2"), "1");
    EXPECT_EQ(edited(std::string(300, '9')).size(), LineEditor::max_length);
}

TEST(EchoForm, ControlCharactersShowAsCaret) {
    // The caret form is the character's code with bit 0x40 flipped: ESC 0x1b gives [, tab 0x09
    // gives I, and 0x7f gives ?.
    EXPECT_EQ(pc::echo_form(std::string("1\x1b[A\t\x7f", 6)), "1^[[A^I^?");
    EXPECT_EQ(pc::echo_form("plain 1.5"), "plain 1.5");
}

struct Dialogue {
    const char* keys;
    const char* written;
    float value;
};

// Standard output is a pipe here: each finished line is echoed once.
TEST(InputNumber, WritesTheQuestionAndAsksAgainUntilANumber) {
    const Dialogue table[] = {
        {"<Enter>", "How many? \n", 0},
        {" 12 <Enter>", "How many?  12 \n", 12},
        {"1e3<Enter>", "How many? 1e3\n", 1000},
        {"1e3x<Enter>5<Enter>", "How many? 1e3x\n\nRedo from start\nHow many? 5\n", 5},
        {"abc<Enter>-0<Enter>", "How many? abc\n\nRedo from start\nHow many? -0\n", -0.0f},
        {"1e39<Enter>2<Enter>", "How many? 1e39\n\nOverflow\nRedo from start\nHow many? 2\n", 2},
        {"3.4028235e38<Enter>", "How many? 3.4028235e38\n", std::numeric_limits<float>::max()},
        {"1.5e-50<Enter>", "How many? 1.5e-50\n", 0},
        {"9<Left>1<Esc>x<Backspace>7<Enter>", "How many? 7\n", 7},
        {"1<Tab>2<Enter>3<Enter>", "How many? 1^I2\n\nRedo from start\nHow many? 3\n", 3},
    };
    for (const auto& d : table) {
        SCOPED_TRACE(d.keys);
        // A new rig for each row, so keys left unread by one dialogue cannot answer the next.
        Rig rig(d.keys);
        ::testing::internal::CaptureStdout();
        const float value = rig.runtime().input_number("How many");
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), d.written);
        EXPECT_EQ(value, d.value);
        // Needed for the -0 row, since EXPECT_EQ takes -0 and 0 as equal.
        EXPECT_EQ(std::signbit(value), std::signbit(d.value));
    }
}

TEST(InputNumber, OnATerminalTheEditingIsShownAsTyped) {
    // After each key the line is redrawn whole: back by the cursor's old offset in the answer, the
    // text, ESC[K to wipe leftovers, then back to the new offset. Inserting the 3 at offset 1 of
    // 12 goes back 1, writes 132 and goes back 1 again.
    Rig rig("12<Left>3<Enter>", at_a_terminal());
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(rig.runtime().input_number(""), 132);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "? "
              "1\x1b[K"                       // 1
              "\x1b[1D12\x1b[K"               // 12
              "\x1b[2D12\x1b[K\x1b[1D"        // cursor back over the 2
              "\x1b[1D132\x1b[K\x1b[1D"       // 3 inserted before it
              "\x1b[2D132\x1b[K"              // Enter: the cursor to the end
              "\n");
}

TEST(InputNumber, InAGraphicsModeTheQuestionIsDrawn) {
    Rig rig("1x<Enter>4<Enter>");
    auto& rt = rig.runtime();
    rt.set_screen_mode(12, here);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(rt.input_number("N"), 4);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "nothing on standard output";
    // Rows: "N? 1x", empty, "Redo from start", "N? 4"; the cursor below them.
    EXPECT_EQ(rt.cursor_row(), 5);
    pc::Framebuffer expected(640, 480);
    const auto& font = pc::font_8x16();
    const auto draw = [&](int row, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Text row 4 starts at pixel row (4 - 1) * 16 = 48. The cast keeps characters above
            // 127 from becoming negative glyph numbers.
            pc::draw_glyph(expected, font, 8, int(i) * 8, (row - 1) * 16, static_cast<unsigned char>(text[i]), 15, 0);
        }
    };
    draw(1, "N? 1x");
    draw(3, "Redo from start");
    draw(4, "N? 4");
    // Comparing whole screens also proves that row 2 is blank and that no cursor mark stays
    // behind.
    EXPECT_EQ(rig.framebuffer(), expected);
}

TEST(InputNumberDeathTest, EndOfInputEndsTheProgramWithStatusOne) {
    // The statement runs in a child process, so replacing descriptor 1 does not touch the test's
    // own output. The script has no Enter, so the keys run out in the middle of the answer.
    EXPECT_EXIT(
        {
            ::dup2(::open("/dev/null", O_WRONLY), 1);  // the question goes nowhere
            Rig rig("12");
            (void)rig.runtime().input_number("");
        },
        ::testing::ExitedWithCode(1), "^trial: input ended\n$");
}

}  // namespace
}  // namespace screen::testing
