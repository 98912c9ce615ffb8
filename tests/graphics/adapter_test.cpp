// SPDX-License-Identifier: MIT
// initgraph on every adapter, one machine after another in this one process, each with
// a library of its own: detection, the mode's size, colours and text grid, a pixel drawn,
// and closegraph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_folder.hpp"
#include "graphics/graphics.hpp"
#include "graphics/library.hpp"
#include "pc/machine/current.hpp"
#include "test_machine.hpp"

namespace {

// Takes each adapter through a whole graphics session: a test machine is built for it, initgraph
// detects the hardware and loads a driver file from a temporary current folder, and the resulting
// mode is compared with a table row. A pixel in the far corner then checks size and colour masking
// before closegraph ends the mode. The row without graphics hardware leaves early, after checking
// the error instead.
struct Expected {
    std::string adapter;
    std::int16_t code;  // or the error code
    std::int16_t mode;
    const char* driver_file;
    int width, height, colours;
    int font_height, cell_width, text_rows;
};

// Text rows are the height divided by the font height, rounded down: 480 / 16 = 30, and for herc
// 348 / 14 = 24 with 12 lines left over. Cells 9 wide on 720 pixels and 8 wide on 640 both give
// the 80 columns checked below.
const std::vector<Expected> table{
    {"vga", 9, 2, "EGAVGA", 640, 480, 16, 16, 8, 30},
    {"mcga", 2, 5, "CGA", 640, 480, 2, 16, 8, 30},
    {"ega", 3, 1, "EGAVGA", 640, 350, 16, 14, 8, 25},
    {"ega64", 4, 0, "EGAVGA", 640, 200, 16, 8, 8, 25},
    {"ega200", 4, 0, "EGAVGA", 640, 200, 16, 8, 8, 25},
    {"egamono", 5, 0, "EGAVGA", 640, 350, 2, 14, 8, 25},
    {"cga", 1, 4, "CGA", 640, 200, 2, 8, 8, 25},
    {"herc", 7, 0, "HERC", 720, 348, 2, 14, 9, 24},
    {"pc3270", 10, 0, "PC3270", 720, 350, 2, 14, 9, 25},
    {"none", -2, 0, nullptr, 0, 0, 0, 0, 0, 0},
};

class Adapter : public testing::TestWithParam<Expected> {};

TEST_P(Adapter, InitgraphDetectsLoadsAndOpensTheMode) {
    const Expected& expected = GetParam();
    const auto adapter = pc::parse_adapter(expected.adapter);
    ASSERT_TRUE(adapter.has_value());
    const auto fitted = test_support::make_test_machine({.adapter = *adapter});
    pc::Machine& machine = *fitted;
    graphics::Library library(machine);
    // Declared after the library and the machine, so it is destroyed before either of them.
    const pc::Current<graphics::Library> current(library);
    ASSERT_EQ(pc::adapter_name(machine.adapter()), expected.adapter);

    const graphics_test::DriverFolder folder;
    // Only the detected driver's file is there, so success shows it was the one opened.
    if (expected.driver_file != nullptr) {
        folder.write(std::string(expected.driver_file) + ".BGI", graphics_test::standard_driver_bytes(expected.driver_file));
    } else {
        // With no adapter to detect, all four files are supplied, so the failure cannot come from
        // a missing driver.
        for (const char* name : {"CGA", "EGAVGA", "HERC", "PC3270"}) {
            folder.write(std::string(name) + ".BGI", graphics_test::standard_driver_bytes(name));
        }
    }

    std::int16_t driver = 0;
    // No row expects -1, so the later check proves that initgraph stored a mode. A driver of 0
    // asks for detection.
    std::int16_t mode = -1;
    graphics::initgraph(&driver, &mode, "");
    const auto result = graphics::graphresult();
    EXPECT_EQ(driver, expected.code);
    if (expected.code < 0) {
        EXPECT_EQ(result, expected.code);
        EXPECT_STREQ(graphics::grapherrormsg(result), "Graphics hardware not detected");
        EXPECT_FALSE(machine.in_graphics_mode());
        return;
    }
    // Stops the test here on failure, since the checks below read a mode that would not be set.
    ASSERT_EQ(result, graphics::grOk);
    EXPECT_EQ(mode, expected.mode);
    ASSERT_TRUE(machine.in_graphics_mode());
    const auto& shown = machine.mode();
    EXPECT_EQ(shown.width, expected.width);
    EXPECT_EQ(shown.height, expected.height);
    EXPECT_EQ(shown.palette, expected.colours == 16 ? pc::standard_palette() : pc::black_and_white_palette());
    ASSERT_NE(shown.font, nullptr);
    EXPECT_EQ(shown.font->height, expected.font_height);
    EXPECT_EQ(shown.cell_width, expected.cell_width);
    EXPECT_EQ(shown.text_rows, expected.text_rows);
    EXPECT_EQ(shown.text_columns, 80);
    EXPECT_EQ(machine.framebuffer().width(), expected.width);

    // The colour is wider than any mode holds, so only its low bits survive: 0x1F3 & 15 = 3 with
    // 16 colours, 0x1F3 & 1 = 1 with two.
    graphics::putpixel(expected.width - 1, expected.height - 1, 0x1F3);
    EXPECT_EQ(machine.framebuffer().at(expected.width - 1, expected.height - 1), expected.colours == 16 ? 3 : 1);
    graphics::closegraph();
    EXPECT_FALSE(machine.in_graphics_mode());
}

INSTANTIATE_TEST_SUITE_P(EveryAdapter, Adapter, testing::ValuesIn(table),
                         [](const testing::TestParamInfo<Expected>& param_info) { return param_info.param.adapter; });

}  // namespace
