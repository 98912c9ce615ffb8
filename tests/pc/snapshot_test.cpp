// SPDX-License-Identifier: MIT
// Snapshots are indexed PNGs of the mode's own size whose indices are colour numbers.
#include "pc/capture/snapshot.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace pc {
namespace {

// Seven pixels a row fill no whole number of bytes at 1, 2 or 4 bits a pixel (7, 14 or 28 bits),
// so a packed row would end in a part-filled byte. The marks sit at three corners and the middle,
// where a shifted or mirrored row shows, and index 15 needs all four bits.
Framebuffer odd_picture() {
    Framebuffer picture(7, 3);
    picture.set(0, 0, 15);
    picture.set(6, 0, 1);
    picture.set(3, 1, 9);
    picture.set(0, 2, 4);
    return picture;
}

TEST(Snapshot, RoundTripKeepsEveryIndexAndThePalette) {
    const Framebuffer picture = odd_picture();
    const auto image = decode_png(encode_png(picture, standard_palette()));
    EXPECT_EQ(image.pixels, picture);
    EXPECT_EQ(image.palette, standard_palette());
}

TEST(Snapshot, PaletteLevelsOutOf63BecomeRounded8BitLevels) {
    // The factor 255/63 is 85/21, so multiples of 21 come out exact: 42 * 85 / 21 = 170. The
    // levels 1 and 32 below do not divide, and 32 tells rounding (130) from cutting off (129).
    EXPECT_EQ(level_to_8bit(0), 0);
    EXPECT_EQ(level_to_8bit(21), 85);
    EXPECT_EQ(level_to_8bit(42), 170);
    EXPECT_EQ(level_to_8bit(63), 255);
    EXPECT_EQ(level_to_8bit(1), 4);    // 4.047...
    EXPECT_EQ(level_to_8bit(32), 130); // 129.52...
    EXPECT_EQ(standard_palette()[6], (Rgb{170, 85, 0}));
    EXPECT_EQ(standard_palette()[9], (Rgb{85, 85, 255}));
    EXPECT_EQ(black_and_white_palette().size(), 2u);
}

TEST(Snapshot, TwoColourModesGetTwoPaletteEntries) {
    Framebuffer picture(5, 2);
    picture.set(4, 1, 1);
    const auto image = decode_png(encode_png(picture, black_and_white_palette()));
    EXPECT_EQ(image.palette.size(), 2u);
    EXPECT_EQ(image.pixels.at(4, 1), 1);
}

class SnapshotFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder,
        // which matters because the tests count its entries.
        folder_ = std::filesystem::temp_directory_path() / ("snapshot-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // A test may end with the folder still read-only, and then its entries could not be
        // removed, so the permissions come back first.
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
};

TEST_F(SnapshotFile, SavedFileDecodesToTheScreen) {
    const auto path = (folder_ / "shot.png").string();
    save_png(path, odd_picture(), standard_palette());
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(decode_png(bytes).pixels, odd_picture());
    // Counting the entries catches a leftover under whatever name it has.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1) << "no temporary left behind";
}

TEST_F(SnapshotFile, UnwritablePlacesAreClearErrorsAndLeaveNothing) {
    const auto missing = (folder_ / "no-such-folder" / "shot.png").string();
    EXPECT_THROW(save_png(missing, odd_picture(), standard_palette()), SnapshotError);
    try {
        // On Linux this device can be opened, but writing to it fails as if the disk were full.
        // Whichever step fails, the message must name the path the caller gave.
        save_png("/dev/full", odd_picture(), standard_palette());
        ADD_FAILURE() << "/dev/full accepted the snapshot";
    } catch (const SnapshotError& error) {
        EXPECT_NE(std::string(error.what()).find("cannot write /dev/full"), std::string::npos) << error.what();
    }
    if (::geteuid() != 0) {  // root writes anywhere
        // Read and search permission without write: the folder can still be listed, but no file
        // can be created in it.
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_THROW(save_png((folder_ / "shot.png").string(), odd_picture(), standard_palette()), SnapshotError);
    }
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    // Zero entries also shows that the first save did not create the missing folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 0);
}

}  // namespace
}  // namespace pc
