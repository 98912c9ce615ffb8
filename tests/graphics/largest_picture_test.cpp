// SPDX-License-Identifier: MIT
// The largest picture an adapter shows, which recordings take as their logical screen, is
// the widest and tallest of every mode the two libraries set on it and of its text screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/detection.hpp"
#include "graphics/driver_file.hpp"
#include "graphics/standard_drivers.hpp"
#include "pc/video/monitor.hpp"
#include "screen/screen_modes.hpp"

namespace {

TEST(LargestPicture, IsTheWidestAndTallestOfEveryModeTheLibrariesSet) {
    const auto drivers = graphics::standard_drivers();
    for (const auto& entry : pc::adapter_names()) {
        const pc::TextDisplay text = pc::text_display_for(entry.adapter);
        pc::PictureSize largest{text.width(), text.height()};
        const auto grow = [&largest](int width, int height) {
            largest = {std::max(largest.width, width), std::max(largest.height, height)};
        };
        for (int number = 0; number < 256; ++number) {
            if (const auto mode = screen::graphics_mode_for(number, entry.adapter)) grow(mode->video.width, mode->video.height);
        }
        if (const auto detected = graphics::detect(entry.adapter)) {
            const auto driver = std::find_if(drivers.begin(), drivers.end(),
                                             [&](const auto& d) { return d.name == detected->driver; });
            ASSERT_NE(driver, drivers.end()) << detected->driver;
            const auto* mode = graphics::find_mode(*driver, detected->mode, detected->adapter_code);
            ASSERT_NE(mode, nullptr) << entry.name;
            grow(mode->width, mode->height);
        }
        EXPECT_EQ(pc::largest_picture_for(entry.adapter), largest)
            << entry.name << ": " << largest.width << "x" << largest.height;
    }
}

}  // namespace
