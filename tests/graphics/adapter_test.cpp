// initgraph end to end on the adapter named by RETROPC_ADAPTER, which CTest sets once per
// run of this binary: detection, the mode's size, colours and text grid, and closegraph.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "driver_folder.hpp"
#include "graphics/graphics.hpp"
#include "pc/boot/boot.hpp"

namespace {

struct Expected {
    std::string adapter;
    std::int16_t code;  // or the error code
    std::int16_t mode;
    const char* driver_file;
    int width, height, colours;
    int font_height, cell_width, text_rows;
};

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

const Expected& expected_for_environment() {
    const char* name = std::getenv("RETROPC_ADAPTER");
    if (name == nullptr) throw std::runtime_error("run this test with RETROPC_ADAPTER set");
    for (const auto& row : table) {
        if (row.adapter == name) return row;
    }
    throw std::runtime_error(std::string("no expectation for adapter ") + name);
}

TEST(Adapter, InitgraphDetectsLoadsAndOpensTheMode) {
    const Expected& expected = expected_for_environment();
    auto& machine = pc::machine();
    ASSERT_EQ(pc::adapter_name(machine.adapter()), expected.adapter);

    const graphics_test::DriverFolder folder;
    // Only the detected driver's file is there, so success shows it was the one opened.
    if (expected.driver_file != nullptr) {
        folder.write(std::string(expected.driver_file) + ".BGI", graphics_test::standard_driver_bytes(expected.driver_file));
    } else {
        for (const char* name : {"CGA", "EGAVGA", "HERC", "PC3270"}) {
            folder.write(std::string(name) + ".BGI", graphics_test::standard_driver_bytes(name));
        }
    }

    std::int16_t driver = 0;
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
    EXPECT_EQ(machine.screen().width(), expected.width);

    graphics::putpixel(expected.width - 1, expected.height - 1, 0x1F3);
    EXPECT_EQ(machine.screen().at(expected.width - 1, expected.height - 1), expected.colours == 16 ? 3 : 1);
    graphics::closegraph();
    EXPECT_FALSE(machine.in_graphics_mode());
}

}  // namespace
