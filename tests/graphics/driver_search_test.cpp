// SPDX-License-Identifier: MIT
// Where a driver is looked for: the folder asked for, then the installation's. The first
// folder that has a file of the name decides, whatever the file holds.
#include <gtest/gtest.h>

#include <array>

#include "driver_folder.hpp"
#include "graphics/driver_loader.hpp"
#include "graphics/graphics.hpp"

namespace {

using graphics_test::DriverFolder;

enum class Copy { none, good, marked, damaged, folder };

// A good driver that says where it came from: status on start 9.
std::vector<std::uint8_t> marked_driver() {
    auto driver = graphics_test::standard_driver("EGAVGA");
    driver.status_on_start = 9;
    return graphics::encode_driver(driver);
}

void place(const std::filesystem::path& folder, Copy copy) {
    const auto file = folder / "EGAVGA.BGI";
    auto write = [&](const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    switch (copy) {
        case Copy::none: break;
        case Copy::good: write(graphics_test::standard_driver_bytes("EGAVGA")); break;
        case Copy::marked: write(marked_driver()); break;
        case Copy::damaged: {
            auto bytes = graphics_test::standard_driver_bytes("EGAVGA");
            bytes[bytes.size() / 2] ^= 0xFF;  // the checksum no longer matches
            write(bytes);
            break;
        }
        case Copy::folder: std::filesystem::create_directory(file); break;
    }
}

TEST(DriverSearch, TheFirstFolderWithTheFileDecides) {
    struct Case {
        const char* what;
        Copy current;
        Copy installed;
        std::int16_t code;
        std::uint8_t status_on_start;  // tells which copy was loaded
    };
    const Case cases[] = {
        {"the current folder's copy comes first", Copy::good, Copy::marked, graphics::grOk, 0},
        {"the installation's copy when the current folder has none", Copy::none, Copy::marked, graphics::grOk, 9},
        {"a damaged copy in the current folder is reported, not passed over", Copy::damaged, Copy::marked,
         graphics::grInvalidDriver, 0},
        {"so is a folder in the file's place", Copy::folder, Copy::marked, graphics::grIOerror, 0},
        {"a damaged installed copy is reported", Copy::none, Copy::damaged, graphics::grInvalidDriver, 0},
        {"neither has it", Copy::none, Copy::none, graphics::grFileNotFound, 0},
    };
    for (const auto& c : cases) {
        const DriverFolder current;
        const auto installed = current.path() / "share" / "retropc";
        std::filesystem::create_directories(installed);
        place(current.path(), c.current);
        place(installed, c.installed);
        const std::array<std::string, 2> folders{"", installed.string()};
        const auto loaded = graphics::load_driver_from_first(folders, "EGAVGA", "EGAVGA.BGI");
        EXPECT_EQ(loaded.code, c.code) << c.what;
        ASSERT_EQ(loaded.driver.has_value(), c.code == graphics::grOk) << c.what;
        if (loaded.driver) {
            EXPECT_EQ(loaded.driver->status_on_start, c.status_on_start) << c.what;
        }
    }
}

TEST(DriverSearch, AMissingFolderIsPassedOver) {
    const DriverFolder current;
    place(current.path(), Copy::marked);
    const std::array<std::string, 2> folders{(current.path() / "no-such-folder").string(), ""};
    const auto loaded = graphics::load_driver_from_first(folders, "EGAVGA", "EGAVGA.BGI");
    EXPECT_EQ(loaded.code, graphics::grOk);
    ASSERT_TRUE(loaded.driver.has_value());
    EXPECT_EQ(loaded.driver->status_on_start, 9);
}

// A name that is there but cannot be opened (here a link to itself, which even root
// cannot open) is the current folder's answer: -3, as before there was a second folder.
TEST(DriverSearch, ANameThatCannotBeOpenedStopsTheSearch) {
    const DriverFolder current;
    const auto installed = current.path() / "installed";
    std::filesystem::create_directory(installed);
    place(installed, Copy::marked);
    std::filesystem::create_symlink("EGAVGA.BGI", current.path() / "EGAVGA.BGI");
    const std::array<std::string, 2> folders{"", installed.string()};
    EXPECT_EQ(graphics::load_driver_from_first(folders, "EGAVGA", "EGAVGA.BGI").code, graphics::grFileNotFound);
}

// Test binaries live in build/tests, which has no share/retropc beside it: the search is
// the current folder alone, as it always was.
TEST(DriverSearch, ABuildTreeLooksInTheCurrentFolderOnly) {
    const DriverFolder current;
    EXPECT_EQ(graphics::load_driver("", "EGAVGA", "EGAVGA.BGI").code, graphics::grFileNotFound);
    place(current.path(), Copy::marked);
    const auto loaded = graphics::load_driver("", "EGAVGA", "EGAVGA.BGI");
    ASSERT_TRUE(loaded.driver.has_value());
    EXPECT_EQ(loaded.driver->status_on_start, 9);
}

}  // namespace
