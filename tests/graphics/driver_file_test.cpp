// SPDX-License-Identifier: MIT
// The driver-file format: round trip, and each malformed field rejected for its own reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "driver_folder.hpp"
#include "graphics/detection.hpp"
#include "graphics/driver_file.hpp"
#include "graphics/standard_drivers.hpp"

namespace {

using graphics::DriverFault;
using graphics_test::reseal;
using graphics_test::standard_driver_bytes;
using Bytes = std::vector<std::uint8_t>;

// Exercises the driver-file code from both ends: encode_driver must refuse descriptions the format
// cannot hold, and decode_driver must return either an equal description or the fault of the first
// check that fails. The malformed files start as a correct EGAVGA file and get one edit each,
// resealed where the checksum would otherwise be wrong as well. Further tests cover the choice
// between entries for the same mode and the files written by the build.
TEST(DriverFile, StandardDriversSurviveTheRoundTrip) {
    for (const auto& driver : graphics::standard_drivers()) {
        const auto decoded = graphics::decode_driver(graphics::encode_driver(driver), driver.name);
        // Must stop here on failure, as the next line dereferences the result.
        ASSERT_TRUE(decoded.driver) << driver.name;
        EXPECT_EQ(*decoded.driver, driver);
    }
}

TEST(DriverFile, ChecksumIsCrc32) {
    const std::string check = "123456789";
    // 0xCBF43926 is the published CRC-32 check value for these nine digits.
    EXPECT_EQ(graphics::driver_checksum(Bytes(check.begin(), check.end())), 0xCBF43926u);
}

// EGAVGA's layout: tag 0-7, version 8, name length 9, "EGAVGA" 10-15, status 16, mode
// count 17, then entries of 7 bytes plus 48 of palette from 18 (the fourth at 183).
TEST(DriverFile, EachFaultIsFoundByItsOwnCheck) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> edit;
        DriverFault fault;
    };
    // Returns an edit that changes one byte and renews the checksum. The inner lambda captures by
    // copy because it runs after this call has returned.
    const auto set = [](std::size_t at, std::uint8_t value) {
        return [=](Bytes& b) {
            b[at] = value;
            reseal(b);
        };
    };
    // The rows also fix the order of the checks. The truncated and lengthened files are not
    // resealed, yet they must report table, so the table is examined before the checksum. The last
    // two rows leave the structure intact and the old checksum in place, so only that check can
    // catch them. Widths are stored low byte first: 0x01, 0x04 is 0x0401 = 1025. Offset 184 is the
    // mode number of the fourth entry, since 18 + 3 * 55 = 183 is where that entry starts.
    const std::vector<Case> cases{
        {"empty", [](Bytes& b) { b.clear(); }, DriverFault::size},
        {"one byte past the limit", [](Bytes& b) { b.resize(32768, 0); }, DriverFault::size},
        {"the limit itself is only too long for the table", [](Bytes& b) { b.resize(32767, 0); }, DriverFault::table},
        {"wrong tag", set(0, 'X'), DriverFault::tag},
        {"shorter than the tag", [](Bytes& b) { b.resize(5); }, DriverFault::tag},
        {"other version", set(8, 2), DriverFault::version},
        {"no name", set(9, 0), DriverFault::name},
        {"name too long", set(9, 9), DriverFault::name},
        {"lower-case name", set(10, 'e'), DriverFault::name},
        {"another driver's name", set(15, 'B'), DriverFault::wrong_driver},
        {"no modes", set(17, 0), DriverFault::table},
        {"17 modes", set(17, 17), DriverFault::table},
        {"zero width", [](Bytes& b) { b[20] = 0; b[21] = 0; reseal(b); }, DriverFault::table},
        {"width 1025", [](Bytes& b) { b[20] = 0x01; b[21] = 0x04; reseal(b); }, DriverFault::table},
        {"three colours", set(24, 3), DriverFault::table},
        {"32 colours", set(24, 32), DriverFault::table},
        {"two entries for mode 0 on every adapter", set(184, 0), DriverFault::table},
        {"truncated", [](Bytes& b) { b.resize(b.size() - 5); }, DriverFault::table},
        {"a byte after the checksum", [](Bytes& b) { b.push_back(0); }, DriverFault::table},
        {"bad checksum", [](Bytes& b) { b.back() ^= 0x01; }, DriverFault::checksum},
        {"a palette byte changed", [](Bytes& b) { b[30] ^= 0x40; }, DriverFault::checksum},
    };
    for (const auto& c : cases) {
        // Built afresh for each case, so edits do not add up.
        Bytes file = standard_driver_bytes("EGAVGA");
        c.edit(file);
        const auto decoded = graphics::decode_driver(file, "EGAVGA");
        EXPECT_FALSE(decoded.driver) << c.what;
        EXPECT_EQ(decoded.fault, c.fault) << c.what;
    }
}

TEST(DriverFile, AValidDriverOfAnotherEntryIsRejected) {
    // The file is well formed, so the mismatch between its name and the requested one is all there
    // is to find.
    const auto decoded = graphics::decode_driver(standard_driver_bytes("CGA"), "EGAVGA");
    EXPECT_FALSE(decoded.driver);
    EXPECT_EQ(decoded.fault, DriverFault::wrong_driver);
}

TEST(DriverFile, EncoderRefusesWhatTheFormatCannotHold) {
    // Edits a fresh copy of the HERC description, so each refusal below comes from a single
    // change.
    const auto bad = [](auto edit) {
        auto driver = graphics_test::standard_driver("HERC");
        edit(driver);
        return driver;
    };
    using D = graphics::DriverDescription;
    EXPECT_THROW((void)graphics::encode_driver(bad([](D& d) { d.name = "herc"; })), std::invalid_argument);
    EXPECT_THROW((void)graphics::encode_driver(bad([](D& d) { d.name = "LONGERTHAN8"; })), std::invalid_argument);
    EXPECT_THROW((void)graphics::encode_driver(bad([](D& d) { d.modes.clear(); })), std::invalid_argument);
    // A second entry for the same mode and adapter would make the lookup ambiguous. Pushing back
    // an element of the same vector is allowed by the standard library.
    EXPECT_THROW((void)graphics::encode_driver(bad([](D& d) { d.modes.push_back(d.modes[0]); })), std::invalid_argument);
    // Three palette entries no longer match the two colours of the HERC mode.
    EXPECT_THROW((void)graphics::encode_driver(bad([](D& d) { d.modes[0].palette.resize(3); })), std::invalid_argument);
    EXPECT_THROW((void)graphics::encode_driver(bad([](D& d) { d.modes[0].width = 0; })), std::invalid_argument);
}

TEST(DriverFile, AnEntryForOneAdapterWinsOverTheSharedOne) {
    const auto egavga = graphics_test::standard_driver("EGAVGA");
    // Mode 0 exists twice in EGAVGA: the monochrome code gets its own entry, 350 lines high, while
    // code 4 falls back to the shared one with 200 lines.
    const auto* mono = graphics::find_mode(egavga, 0, graphics::ega_mono_code);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->height, 350);
    EXPECT_EQ(mono->palette, pc::black_and_white_palette());
    const auto* colour = graphics::find_mode(egavga, 0, 4);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->height, 200);
    EXPECT_EQ(colour->palette, pc::standard_palette());
    // A mode number without an entry gives a null pointer, not a neighbouring mode.
    EXPECT_EQ(graphics::find_mode(egavga, 3, 9), nullptr);
}

}  // namespace

namespace {

// The files the build wrote next to the programs are the standard drivers, byte for byte.
TEST(DriverFile, TheBuildWroteTheFourDrivers) {
    for (const auto& driver : graphics::standard_drivers()) {
        const auto path = std::filesystem::path(RETROPC_BIN_DIR) / graphics::driver_file_name(driver.name);
        // Binary mode and the stream-buffer iterators below keep every byte, including those that
        // formatted input would skip as white space.
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(file, graphics::encode_driver(driver)) << path;
    }
}

}  // namespace
