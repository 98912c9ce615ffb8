// The console on a booted machine whose only input is the key script CTest sets:
// "<Up><Esc>-0x2A junk<Enter>7<Enter>". Each test runs in its own process, so each one
// starts with the whole script.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/console.hpp"
#include "pc/boot/boot.hpp"

namespace {

pc::VideoMode small_mode() {
    pc::VideoMode mode;
    mode.width = 640;
    mode.height = 200;
    mode.palette = pc::standard_palette();
    mode.font = &pc::font_8x8();
    return mode;
}

TEST(ConsoleKeys, GetchGivesExtendedKeysInTwoPartsAndEndsAtOnce) {
    EXPECT_EQ(console::getch(), 0);
    EXPECT_NE(console::kbhit(), 0);  // the scan code is still owed
    EXPECT_EQ(console::getch(), pc::scan::up);
    EXPECT_EQ(console::getch(), 27);
    EXPECT_EQ(console::getch(), '-');
    int left = 0;
    while (console::getch() != -1) ASSERT_LT(++left, 100);
    EXPECT_EQ(left, 12);  // "0x2A junk", Enter, "7", Enter
}

TEST(ConsoleKeys, CinTakesOneLineEchoedOnTheGraphicsScreen) {
    pc::Machine& machine = pc::machine();
    machine.set_graphics_mode(small_mode());
    std::int16_t t = 0;
    console::cin >> t;
    EXPECT_TRUE(console::cin);
    EXPECT_EQ(t, -42);
    EXPECT_EQ(console::cin.unread(), " junk\n");
    // The typed line is shown in the first text row in the highest colour, and nowhere else.
    const auto& screen = machine.screen();
    int lit_in_first_row = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 80; ++x) lit_in_first_row += screen.at(x, y) == 15;
    }
    EXPECT_GT(lit_in_first_row, 0);
    EXPECT_TRUE(std::all_of(screen.pixels().begin() + 640 * 8, screen.pixels().end(), [](auto c) { return c == 0; }));
    // The next line is still in the keyboard queue; the rest of this one is not.
    EXPECT_NE(console::kbhit(), 0);
    console::cin >> t;
    EXPECT_TRUE(console::cin.fail());
    EXPECT_EQ(t, -42);
    EXPECT_EQ(console::getch(), '7');
}

// The row as its characters, trailing blanks dropped.
std::string text_row(const pc::TextScreen& text, int row) {
    std::string characters;
    for (int column = 0; column < text.columns(); ++column) characters += static_cast<char>(text.at({row, column}).code);
    return characters.substr(0, characters.find_last_not_of(' ') + 1);
}

TEST(ConsoleKeys, RedirectedOutputGoesToStandardOutputAndStillShowsOnTheScreen) {
    pc::machine().set_graphics_mode(small_mode());
    testing::internal::CaptureStdout();
    console::cout << "Enter modulous\n";
    console::printf("%s %d\n", "code", -3);
    console::cout.flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Enter modulous\ncode -3\n");
    EXPECT_EQ(text_row(pc::machine().text(), 0), "Enter modulous");
    EXPECT_EQ(text_row(pc::machine().text(), 1), "code -3");
    const auto pixels = pc::machine().screen().pixels();
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](auto c) { return c != 0; })) << "drawn in the font";
}

}  // namespace
