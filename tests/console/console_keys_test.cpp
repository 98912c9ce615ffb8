// SPDX-License-Identifier: MIT
// The console over a machine of each test's own, its keys from the test's script: getch's
// two parts of an extended key, cin's line with its echo, output to a redirected stream
// and to the screen, and one console after another on machines with other adapters.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/console.hpp"
#include "pc/machine/current.hpp"
#include "test_machine.hpp"

namespace {

constexpr std::string_view script = "<Up><Esc>-0x2A junk<Enter>7<Enter>";

pc::VideoMode small_mode() {
    pc::VideoMode mode;
    mode.width = 640;
    mode.height = 200;
    mode.palette = pc::standard_palette();
    mode.font = &pc::font_8x8();
    return mode;
}

// A console over a fresh machine, current while it lives.
class ConsoleRig {
public:
    explicit ConsoleRig(std::string_view keys = script, pc::Adapter adapter = pc::Adapter::vga)
        : machine_(test_support::make_test_machine({.adapter = adapter, .keys = keys})),
          console_(*machine_),
          current_(console_) {}

    [[nodiscard]] pc::Machine& machine() { return *machine_; }

private:
    std::unique_ptr<pc::Machine> machine_;
    console::Console console_;
    pc::Current<console::Console> current_;
};

TEST(ConsoleKeys, GetchGivesExtendedKeysInTwoPartsAndEndsAtOnce) {
    ConsoleRig rig;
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
    ConsoleRig rig("-0x2A junk<Enter>7<Enter>");
    rig.machine().set_graphics_mode(small_mode());
    std::int16_t t = 0;
    console::cin >> t;
    EXPECT_TRUE(console::cin);
    EXPECT_EQ(t, -42);
    EXPECT_EQ(console::cin.unread(), " junk\n");
    // The typed line is shown in the first text row in the highest colour, and nowhere else.
    const auto& screen = rig.machine().framebuffer();
    int lit_in_first_row = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 80; ++x) lit_in_first_row += screen.at(x, y) == 15;
    }
    EXPECT_GT(lit_in_first_row, 0);
    EXPECT_TRUE(std::all_of(screen.pixels().begin() + std::ptrdiff_t{640} * 8, screen.pixels().end(), [](auto c) { return c == 0; }));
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
    ConsoleRig rig;
    rig.machine().set_graphics_mode(small_mode());
    testing::internal::CaptureStdout();
    console::cout << "Enter modulous\n";
    console::printf("%s %d\n", "code", -3);
    console::cout.flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Enter modulous\ncode -3\n");
    EXPECT_EQ(text_row(rig.machine().text(), 0), "Enter modulous");
    EXPECT_EQ(text_row(rig.machine().text(), 1), "code -3");
    const auto pixels = rig.machine().framebuffer().pixels();
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](auto c) { return c != 0; })) << "drawn in the font";
}

// Each console keeps its own state: a scan code one still owes, and the line another read.
TEST(ConsoleKeys, OneConsoleAfterAnotherOnMachinesWithOtherAdaptersEachDrawsOnItsOwn) {
    struct Case {
        pc::Adapter adapter;
        pc::VideoMode mode;
        std::uint8_t ink;
    };
    pc::VideoMode two_colours = small_mode();
    two_colours.palette = pc::black_and_white_palette();
    for (const Case& c : {Case{pc::Adapter::vga, small_mode(), 15}, Case{pc::Adapter::cga, two_colours, 1}}) {
        SCOPED_TRACE(pc::adapter_name(c.adapter));
        ConsoleRig rig("<Up>", c.adapter);
        EXPECT_EQ(rig.machine().adapter(), c.adapter);
        rig.machine().set_graphics_mode(c.mode);
        EXPECT_EQ(console::getch(), 0);  // the next console must not see this one's owed scan code
        testing::internal::CaptureStdout();
        console::cout << "ok";
        console::cout.flush();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "ok");
        EXPECT_EQ(text_row(rig.machine().text(), 0), "ok");
        const auto pixels = rig.machine().framebuffer().pixels();
        EXPECT_GT(std::count(pixels.begin(), pixels.end(), c.ink), 0) << "drawn in the mode's highest colour";
    }
}

}  // namespace
