// SPDX-License-Identifier: MIT
// The run-time error report: its texts, where it is written, and the end it makes.
#include "screen/error_report.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "pc/capture/snapshot.hpp"
#include "pc/video/font.hpp"
#include "rig.hpp"

namespace screen::testing {
namespace {

TEST(ErrorReport, ModuleNameInCapitalsPaddedToEight) {
    EXPECT_EQ(module_name("ginger"), "GINGER  ");
    EXPECT_EQ(module_name("trivora"), "TRIVORA ");
    // Eleven characters are cut to the first eight, so the result has the same width for short and
    // long names.
    EXPECT_EQ(module_name("a_long_name"), "A_LONG_N");
}

TEST(ErrorReport, AddressIsTwoUpperCaseHexNumbers) {
    // The two places must stay on separate lines of this file: the test needs equal first halves
    // of the address and different whole addresses.
    const Place first = Place::current();
    const Place second = Place::current();
    EXPECT_TRUE(std::regex_match(call_address(first), std::regex("[0-9A-F]{4}:[0-9A-F]{4}")));
    EXPECT_EQ(call_address(first).substr(0, 4), call_address(second).substr(0, 4)) << "same file";
    EXPECT_NE(call_address(first), call_address(second)) << "another line";
    // Three spaces follow GINGER: two pad the name to eight, one separates it from the next word.
    EXPECT_EQ(error_line("Overflow", "GINGER  ", first), "Overflow in module GINGER   at address " + call_address(first));
}

// Runs `call` in a child whose standard output is its standard error, so that the death
// test sees what the run-time writes to standard output.
void run_with_output_on_stderr(const std::function<void()>& call) {
    ::dup2(2, 1);
    // If `call` returns instead of ending the process, the death test fails, since the child did
    // not exit by itself.
    call();
}

struct InvalidCall {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores.
    const char* name;
    int mode;  // set first; 0 stays in the text mode
    std::function<void(Runtime&)> call;
    const char* message;
    // Set only where the program changed colour before the failing call, as the pixels are
    // compared in this colour.
    int report_colour = -1;  // -1: the mode's default foreground
};

// Found by GoogleTest through the namespace of InvalidCall; without it a failing case would be
// printed as raw bytes.
void PrintTo(const InvalidCall& c, std::ostream* out) { *out << c.name; }

// Two empty fixtures, so that each table below runs only against the test written for its kind of
// mode.
class TextModeInvalidCalls : public ::testing::TestWithParam<InvalidCall> {};
class GraphicsModeInvalidCalls : public ::testing::TestWithParam<InvalidCall> {};

// In the text mode the report stays where the text went: standard output.
TEST_P(TextModeInvalidCalls, AreReportedOnStandardOutput) {
    const InvalidCall& c = GetParam();
    // The anchors make this the whole output, not a part of it. TRIAL is padded to eight, which
    // with the separator gives four spaces. The address matches because the calls in the table
    // pass the same `here`.
    const std::string expected = "^\n" + std::string(c.message) + " in module TRIAL    at address " +
                                 call_address(here) + "\n$";
    EXPECT_EXIT(run_with_output_on_stderr([&] {
                    Rig rig;
                    c.call(rig.runtime());
                }),
                ::testing::ExitedWithCode(1), expected);
}

// In a graphics mode the report is drawn on the screen (the snapshot shows it), then the
// text mode comes back and the program ends with status 1: the run failed.
TEST_P(GraphicsModeInvalidCalls, AreDrawnOnTheScreen) {
    const InvalidCall& c = GetParam();
    // The process id keeps test programs running side by side from overwriting each other's
    // picture.
    const auto shot = std::filesystem::temp_directory_path() / ("report-" + std::to_string(::getpid()) + ".png");
    EXPECT_EXIT(run_with_output_on_stderr([&] {
                    Rig rig("", with_snapshot(shot.string()));
                    rig.runtime().set_screen_mode(static_cast<std::int16_t>(c.mode), here);
                    // The empty pattern after this call demands that nothing reaches standard
                    // output or standard error: the report may appear only in the picture.
                    c.call(rig.runtime());
                }),
                ::testing::ExitedWithCode(1), "^$");
    // EXPECT_EXIT has waited for the child by now, so the picture it left can be read here in the
    // parent.
    std::ifstream in(shot, std::ios::binary);
    const auto image = pc::decode_png({std::istreambuf_iterator<char>(in), {}});
    // Removed before the comparison, so a mismatch leaves no file behind.
    std::filesystem::remove(shot);
    const auto mode = graphics_mode_for(c.mode, pc::Adapter::vga);
    // The expected screen holds the report and nothing else, so a stray pixel anywhere fails the
    // comparison.
    pc::Framebuffer expected(mode->video.width, mode->video.height);
    const std::string line = std::string(c.message) + " in module TRIAL    at address " + call_address(here);
    const pc::Font& font = *mode->video.font;
    // Each character takes 8 pixels: the one at index 10 starts at x = 80. The line has 21 + 31 +
    // 9 = 61 characters, 488 pixels, and this loop does not wrap, so a case in a narrower mode
    // would need more than a new row in the table.
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Row 2: the report starts with a line break.
        pc::draw_glyph(expected, font, 8, int(i) * 8, font.height, static_cast<unsigned char>(line[i]),
                       static_cast<std::uint8_t>(c.report_colour < 0 ? mode->default_foreground : c.report_colour), 0);
    }
    EXPECT_EQ(image.pixels, expected);
}

// The failing values mostly sit just past a limit: row 0, column 81, colour 16. Mode 256 would
// turn into 0 if cut to eight bits, so that row also catches a number narrowed before its check.
// The mode field stays 0, as the text-mode test does not read it.
INSTANTIATE_TEST_SUITE_P(
    EveryListedCase, TextModeInvalidCalls,
    ::testing::Values(
        InvalidCall{"mode_the_adapter_lacks", 0, [](Runtime& rt) { rt.set_screen_mode(3, here); },
                    "Illegal function call"},
        InvalidCall{"mode_out_of_range", 0, [](Runtime& rt) { rt.set_screen_mode(256, here); },
                    "Illegal function call"},
        InvalidCall{"negative_mode", 0, [](Runtime& rt) { rt.set_screen_mode(-1, here); }, "Illegal function call"},
        InvalidCall{"point_in_text_mode", 0, [](Runtime& rt) { rt.plot_point(1, 1, here); }, "Illegal function call"},
        InvalidCall{"window_in_text_mode", 0, [](Runtime& rt) { rt.set_window(0, 0, 1, 1, 0, here); },
                    "Illegal function call"},
        InvalidCall{"cursor_row_zero", 0, [](Runtime& rt) { rt.locate_cursor(0, 1, here); }, "Illegal function call"},
        InvalidCall{"cursor_column_81", 0, [](Runtime& rt) { rt.locate_cursor(1, 81, here); },
                    "Illegal function call"},
        InvalidCall{"text_colour_16", 0, [](Runtime& rt) { rt.set_color(16, here); }, "Illegal function call"},
        InvalidCall{"point_in_text_mode_from_a_drawing_loop", 0,
                    [](Runtime& rt) {
                        // Makes the same invalid call through a PointDrawing, which must produce
                        // the same message and address as the call made on the runtime directly.
                        PointDrawing drawing(rt);
                        drawing.plot_point(1, 1, here);
                    },
                    "Illegal function call"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Each row needs a mode that exists on the VGA adapter, because the test looks it up there for the
// size, font and default colour. A window with two equal x or y edges has no extent to scale by.
INSTANTIATE_TEST_SUITE_P(
    EveryListedCase, GraphicsModeInvalidCalls,
    ::testing::Values(
        InvalidCall{"window_x1_equals_x2", 12, [](Runtime& rt) { rt.set_window(1, 0, 1, 1, 0, here); },
                    "Illegal function call"},
        InvalidCall{"window_y1_equals_y2", 9, [](Runtime& rt) { rt.set_window(0, 2, 1, 2, 0, here); },
                    "Illegal function call"},
        InvalidCall{"colour_in_mode_2", 2, [](Runtime& rt) { rt.set_color(1, here); }, "Illegal function call"},
        InvalidCall{"colour_16_in_mode_12", 12, [](Runtime& rt) { rt.set_color(16, here); },
                    "Illegal function call"},
        InvalidCall{"negative_colour", 9, [](Runtime& rt) { rt.set_color(-1, here); }, "Illegal function call"},
        InvalidCall{"cursor_below_window", 12, [](Runtime& rt) { rt.locate_cursor(30, 1, here); },
                    "Illegal function call"},
        // The loop's colour is given back first: the report is drawn in it.
        InvalidCall{"colour_16_from_a_drawing_loop_in_colour_4", 12,
                    [](Runtime& rt) {
                        PointDrawing drawing(rt);
                        // This valid call comes first so that the next one fails with colour 4 in
                        // force. The trailing 4 of the row expects the report in that colour; the
                        // default foreground would show that the loop's colour was lost.
                        drawing.set_color(4, here);
                        drawing.set_color(16, here);
                    },
                    "Illegal function call", 4}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Unlike the text-mode cases above, this rig is set up as at a terminal, and the output must go on
// with a blank line and the prompt. The "q" is there as the key that answers it. Mode 1 is
// refused, so the text mode stays and the report goes to standard output.
TEST(ErrorReportDeathTest, AtATerminalItAsksForAKeyAfterAPause) {
    const std::string expected = "^\nIllegal function call in module TRIAL    at address " + call_address(here) +
                                 "\n\nHit any key to return to system\n$";
    EXPECT_EXIT(run_with_output_on_stderr([&] {
                    Rig rig("q", at_a_terminal());
                    rig.runtime().set_screen_mode(1, here);
                }),
                ::testing::ExitedWithCode(1), expected);
}

}  // namespace
}  // namespace screen::testing
