// SPDX-License-Identifier: MIT
// F12 typed at a terminal starts and stops a recording, as in the window: ginger on the
// terminal display of a pseudo-terminal says on standard error what it started while the
// text screen is the terminal's own, and on the last row what it wrote while a graphics
// mode is drawn, until the picture is drawn whole again. Waits on what the terminal shows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "recorded.hpp"
#include "run_program.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Reads what the program writes until `text` has appeared after `from` (an offset in
// what was seen), up to 20 s; the offset just past it, or nothing.
std::optional<std::size_t> seen_after(test_support::Child& program, std::size_t from, const std::string& text) {
    const auto deadline = Clock::now() + 20s;
    for (;;) {
        if (const auto at = program.seen().find(text, from); at != std::string::npos) return at + text.size();
        if (Clock::now() > deadline) return std::nullopt;
        program.drain_for(20ms);
    }
}

TEST(RecordingFromTheTerminal, F12StartsAndStopsItAndEachSaysWhatItDid) {
    test_support::TemporaryFolder folder;
    test_support::ProgramRun run =
        test_support::program_run("ginger", {{"TERM", "xterm"}, {"RETROPC_DISPLAY", "terminal"}});
    run.working_directory = folder.path();
    test_support::Child ginger(run, test_support::Child::Terminal::pseudo);
    const auto menu = seen_after(ginger, 0, "V - VGA");
    ASSERT_TRUE(menu) << ginger.seen();
    const std::string f12 = "\x1b[24~";
    ginger.type(f12);
    // In text mode the terminal is the program's: the notice is a line on standard error.
    const auto started = seen_after(ginger, *menu, "ginger: recording retropc-0000.gif (F12 stops)");
    ASSERT_TRUE(started) << ginger.seen();
    ginger.type("v");
    const auto graphics = seen_after(ginger, *started, "\x1b[?1049h");  // the alternate screen
    ASSERT_TRUE(graphics) << ginger.seen();
    ginger.type(f12);
    // On the graphics screen it stands on the last row, in reverse video.
    const auto wrote = seen_after(ginger, *graphics, "\x1b[24;1H\x1b[0;7m wrote retropc-0000.gif");
    ASSERT_TRUE(wrote) << ginger.seen();
    // Its time up, the picture is drawn whole again over it.
    EXPECT_TRUE(seen_after(ginger, *wrote, "\x1b[0m\x1b[2J")) << ginger.seen().substr(*wrote);
    ginger.type("x");
    EXPECT_EQ(ginger.wait().exit_status, 0) << ginger.seen();
    const auto gif = recorded::read_gif(folder.file("retropc-0000.gif"));
    EXPECT_GE(gif.frames.size(), 2u);  // the menu, then the orbit
}

}  // namespace
