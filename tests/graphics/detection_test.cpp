// SPDX-License-Identifier: MIT
// Detection over every adapter, and the table of driver names.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/detection.hpp"

namespace {

using graphics::Detection;
using pc::Adapter;

// Checks the lookup from adapter to driver in both directions of use: detect, which starts from an
// adapter, and driver_for_code, which starts from a number. The first test pins a result for each
// adapter, and the second covers the codes and names that detection itself does not produce.
TEST(Detection, MapsEveryAdapterToItsCodeDriverAndMode) {
    struct Case {
        Adapter adapter;
        std::optional<Detection> expected;
    };
    const std::vector<Case> cases{
        {Adapter::vga, Detection{9, "EGAVGA", 2}},    {Adapter::mcga, Detection{2, "CGA", 5}},
        {Adapter::ega, Detection{3, "EGAVGA", 1}},    {Adapter::ega64, Detection{4, "EGAVGA", 0}},
        {Adapter::ega200, Detection{4, "EGAVGA", 0}}, {Adapter::egamono, Detection{5, "EGAVGA", 0}},
        {Adapter::cga, Detection{1, "CGA", 4}},       {Adapter::herc, Detection{7, "HERC", 0}},
        {Adapter::pc3270, Detection{10, "PC3270", 0}}, {Adapter::none, std::nullopt},
    };
    // An adapter added without a row here fails at once instead of going untested.
    ASSERT_EQ(cases.size(), pc::adapter_names().size()) << "an adapter is missing from this table";
    for (const auto& c : cases) {
        EXPECT_EQ(graphics::detect(c.adapter), c.expected) << pc::adapter_name(c.adapter);
    }
}

TEST(Detection, DriverNamesAndTheCodesDetectionNeverReports) {
    // Copied into a vector so that one comparison covers names, order and length. Both calls must
    // refer to the same sequence for the iterators to match.
    const std::vector<std::string_view> names(graphics::driver_names().begin(), graphics::driver_names().end());
    EXPECT_EQ(names, (std::vector<std::string_view>{"CGA", "EGAVGA", "IBM8514", "HERC", "ATT", "PC3270"}));
    EXPECT_EQ(graphics::driver_for_code(6), (Detection{6, "IBM8514", 0}));
    EXPECT_EQ(graphics::driver_for_code(8), (Detection{8, "ATT", 5}));
    // 0 and 11 lie just outside the codes 1 to 10 used in these tests.
    EXPECT_EQ(graphics::driver_for_code(0), std::nullopt);
    EXPECT_EQ(graphics::driver_for_code(11), std::nullopt);
    for (const auto& entry : pc::adapter_names()) {
        const auto found = graphics::detect(entry.adapter);
        // The adapter without graphics has no result, and an empty optional must not be
        // dereferenced.
        if (!found) continue;
        EXPECT_NE(found->adapter_code, 6) << entry.name;
        EXPECT_NE(found->adapter_code, 8) << entry.name;
    }
    EXPECT_EQ(graphics::driver_file_name("PC3270"), "PC3270.BGI");
}

}  // namespace
