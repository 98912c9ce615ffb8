// SPDX-License-Identifier: MIT
// initgraph and the drawing calls in-process, on the default VGA: driver-file faults with
// their codes and messages, the allocation failures, putpixel's colour rule, closegraph.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver_folder.hpp"
#include "graphics/driver_loader.hpp"
#include "graphics/graphics.hpp"
#include "graphics/testing/allocation.hpp"
#include "graphics/library.hpp"
#include "pc/machine/current.hpp"
#include "test_machine.hpp"

namespace {

using graphics_test::DriverFolder;
using graphics_test::standard_driver;
using graphics_test::standard_driver_bytes;
using Bytes = std::vector<std::uint8_t>;

// Drives the drawing calls inside the test process and checks their result codes, their messages
// and the pixels they leave in the machine's framebuffer. A test writes a driver file into a
// folder, calls open_graph, and then looks at the machine. The calls take no library argument:
// they act on the one the fixture has made current. graphresult clears the code it hands out, so
// open_graph keeps that single reading together with the two values initgraph left in its
// arguments.
struct Opened {
    std::int16_t result;
    std::int16_t driver;
    std::int16_t mode;
};

// Driver 0 asks for detection. Mode starts at -1, so a mode of 2 seen afterwards was written by
// initgraph and is not left over from here.
Opened open_graph(const char* path = "") {
    std::int16_t driver = 0;
    std::int16_t mode = -1;
    graphics::initgraph(&driver, &mode, path);
    return {graphics::graphresult(), driver, mode};
}

// Each test: the library over a fresh headless VGA, current for the test.
class Graph : public ::testing::Test {
protected:
    // The failing allocation is set through a free function, not through a member, so it is put
    // back here even when an ASSERT ends a test early.
    void TearDown() override { graphics::testing::fail_allocation(graphics::testing::FailingAllocation::none); }
    [[nodiscard]] pc::Machine& machine() { return *machine_; }

    // While it lives, an empty driver path finds the files written into it.
    DriverFolder folder_;
    // Members are built in this order and destroyed in reverse. The library is handed a reference
    // to the machine, so the machine has to come first.
    std::unique_ptr<pc::Machine> machine_ = test_support::make_test_machine();
    graphics::Library library_{*machine_};
    // Last to be built and first to go, so the library exists for as long as it is the current
    // one.
    pc::Current<graphics::Library> current_{library_};
};

TEST_F(Graph, OpensTheDetectedModeWithAWholeScreenViewport) {
    folder_.write("EGAVGA.BGI", standard_driver_bytes("EGAVGA"));
    const auto opened = open_graph();
    EXPECT_EQ(opened.result, graphics::grOk);
    EXPECT_EQ(opened.driver, 9);
    EXPECT_EQ(opened.mode, 2);
    EXPECT_EQ(graphics::graphresult(), graphics::grOk) << "graphresult resets";

    // The local variable hides the method of the same name even in its own initializer, so the
    // call needs this->.
    auto& machine = this->machine();
    ASSERT_TRUE(machine.in_graphics_mode());
    EXPECT_EQ(machine.mode().width, 640);
    EXPECT_EQ(machine.mode().height, 480);
    EXPECT_EQ(machine.mode().palette, pc::standard_palette());
    // Opposite corners of 640 by 480: the far one is drawn only if the viewport reaches column 639
    // and row 479. The two colours differ from each other and from the empty screen's 0.
    graphics::putpixel(639, 479, 5);
    graphics::putpixel(0, 0, 6);
    EXPECT_EQ(machine.framebuffer().at(639, 479), 5);
    EXPECT_EQ(machine.framebuffer().at(0, 0), 6);

    graphics::closegraph();
    EXPECT_FALSE(machine.in_graphics_mode());
    EXPECT_EQ(graphics::graphresult(), graphics::grOk);
}

// The file lies only in the subfolder, so the empty path must miss it. The folder is then given as
// a relative and as an absolute path, both without a closing separator.
TEST_F(Graph, DriverFolderIsTheCurrentOneOrTheGivenPath) {
    std::filesystem::create_directory(folder_.path() / "drivers");
    folder_.write("drivers/EGAVGA.BGI", standard_driver_bytes("EGAVGA"));
    EXPECT_EQ(open_graph("").result, graphics::grFileNotFound);
    EXPECT_EQ(open_graph("drivers").result, graphics::grOk);
    graphics::closegraph();
    EXPECT_EQ(open_graph((folder_.path() / "drivers").c_str()).result, graphics::grOk);
}

// One way for the driver file to be wrong: place puts it into the folder it is given, and code is
// expected both from graphresult and in *graphdriver.
struct Fault {
    const char* what;
    std::function<void(const DriverFolder&)> place;
    std::int16_t code;
    const char* message;
};

void place_bytes(const DriverFolder& folder, Bytes bytes) { folder.write("EGAVGA.BGI", bytes); }

// Changes the description before it is encoded, so the file is well formed and the edit is its
// only difference from the standard driver.
Bytes edited_egavga(const std::function<void(graphics::DriverDescription&)>& edit) {
    auto driver = standard_driver("EGAVGA");
    edit(driver);
    return graphics::encode_driver(driver);
}

TEST_F(Graph, EachDriverFileFaultHasItsCodeAndMessageAndKeepsTextMode) {
    const char* invalid = "Invalid device driver file (EGAVGA.BGI)";
    const std::vector<Fault> cases{
        {"missing", [](const DriverFolder&) {}, -3, "Device driver file not found (EGAVGA.BGI)"},
        {"only other drivers' files",
         [](const DriverFolder& f) {
             for (const char* name : {"CGA", "HERC", "PC3270"}) f.write(std::string(name) + ".BGI", standard_driver_bytes(name));
         },
         -3, "Device driver file not found (EGAVGA.BGI)"},
        {"empty", [](const DriverFolder& f) { place_bytes(f, {}); }, -4, invalid},
        {"over 32767 bytes",
         [](const DriverFolder& f) {
             auto b = standard_driver_bytes("EGAVGA");
             // One byte past the limit; SizeLimitIsInclusive covers 32767 itself.
             b.resize(32768, 0);
             place_bytes(f, b);
         },
         -4, invalid},
        {"truncated",
         [](const DriverFolder& f) {
             auto b = standard_driver_bytes("EGAVGA");
             b.resize(b.size() / 2);
             place_bytes(f, b);
         },
         -4, invalid},
        {"wrong tag",
         [](const DriverFolder& f) {
             auto b = standard_driver_bytes("EGAVGA");
             // The bytes are resealed after this edit, so the tag is what gets the file refused.
             // The checksum case below changes a byte and leaves out that step.
             b[1] = 'Q';
             graphics_test::reseal(b);
             place_bytes(f, b);
         },
         -4, invalid},
        {"a valid CGA driver under this name", [](const DriverFolder& f) { place_bytes(f, standard_driver_bytes("CGA")); },
         -4, invalid},
        {"bad checksum",
         [](const DriverFolder& f) {
             auto b = standard_driver_bytes("EGAVGA");
             b[b.size() - 2] ^= 0x10;
             place_bytes(f, b);
         },
         -4, invalid},
        {"a folder in its place", [](const DriverFolder& f) { std::filesystem::create_directory(f.path() / "EGAVGA.BGI"); },
         -12, "Graphics I/O error"},
        {"mode 2 missing",
         [](const DriverFolder& f) { place_bytes(f, edited_egavga([](auto& d) { d.modes.erase(d.modes.begin() + 2); })); },
         -10, "Invalid graphics mode for selected driver"},
        {"driver reports status 7 on start",
         [](const DriverFolder& f) { place_bytes(f, edited_egavga([](auto& d) { d.status_on_start = 7; })); }, 7,
         "Graphics error (7)"},
        {"driver reports status 255 on start",
         [](const DriverFolder& f) { place_bytes(f, edited_egavga([](auto& d) { d.status_on_start = 255; })); }, 255,
         "Graphics error (255)"},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so that no file or directory from the case before can be
        // found. It stands in for the fixture's folder until the end of the pass.
        const DriverFolder folder;
        c.place(folder);
        const auto opened = open_graph();
        EXPECT_EQ(opened.result, c.code) << c.what;
        // The argument went in as 0 and comes back as the code. A start status of 255 must arrive
        // as 255, not as -1.
        EXPECT_EQ(opened.driver, c.code) << c.what << ": *graphdriver holds the error code";
        EXPECT_STREQ(graphics::grapherrormsg(opened.result), c.message) << c.what;
        EXPECT_FALSE(machine().in_graphics_mode()) << c.what;
    }
}

// Several faults share the code -4, so this asks load_driver, whose fault tells which check
// refused the file. At 32767 bytes the padded file gets past the size check and fails on its
// table; one more byte and the size itself is the fault.
TEST_F(Graph, SizeLimitIsInclusive) {
    auto b = standard_driver_bytes("EGAVGA");
    b.resize(32767, 0);
    folder_.write("EGAVGA.BGI", b);
    EXPECT_EQ(graphics::load_driver("", "EGAVGA", "EGAVGA.BGI").fault, graphics::DriverFault::table);
    b.push_back(0);
    folder_.write("EGAVGA.BGI", b);
    EXPECT_EQ(graphics::load_driver("", "EGAVGA", "EGAVGA.BGI").fault, graphics::DriverFault::size);
}

// The driver file is good throughout, so the failed allocation is the sole cause. Both buffers
// give the same code and leave text mode on, and the last open shows that the same library can
// still be used.
TEST_F(Graph, FailedAllocationsAreReportedAndThenRecoverable) {
    using graphics::testing::FailingAllocation;
    folder_.write("EGAVGA.BGI", standard_driver_bytes("EGAVGA"));
    for (const auto which : {FailingAllocation::driver_buffer, FailingAllocation::work_buffer}) {
        graphics::testing::fail_allocation(which);
        const auto opened = open_graph();
        EXPECT_EQ(opened.result, graphics::grNoLoadMem);
        EXPECT_STREQ(graphics::grapherrormsg(opened.result), "Not enough memory to load driver");
        EXPECT_FALSE(machine().in_graphics_mode());
    }
    graphics::testing::fail_allocation(FailingAllocation::none);
    EXPECT_EQ(open_graph().result, graphics::grOk);
}

TEST_F(Graph, PutpixelKeepsTheLowBitsTheModeHas) {
    struct Case {
        int colour;
        std::uint8_t sixteen;  // stored in a 16-colour mode
        std::uint8_t two;      // stored in a 2-colour mode
    };
    // Sixteen colours keep the low four bits and two colours the low one. 0x1F3 ends in binary
    // 0011, which gives 3 and 1; 258 is 0x102, which gives 2 and 0. Negative numbers go by their
    // two's complement bits: -1 gives 15 and 1, and -32765 ends in 0011 like 0x1F3.
    const std::vector<Case> cases{
        {0, 0, 0},  {1, 1, 1},   {2, 2, 0},     {15, 15, 1},   {16, 0, 0},     {0x1F3, 3, 1},
        {258, 2, 0}, {257, 1, 1}, {255, 15, 1}, {-1, 15, 1},   {-32765, 3, 1}, {0x7FFF, 15, 1},
    };
    // Mode 2 is the one detection picks, so swapping its palette gives a two-colour screen through
    // the ordinary open.
    const auto two_colour = edited_egavga([](auto& d) { d.modes[2].palette = pc::black_and_white_palette(); });
    for (const bool sixteen : {true, false}) {
        folder_.write("EGAVGA.BGI", sixteen ? standard_driver_bytes("EGAVGA") : two_colour);
        ASSERT_EQ(open_graph().result, graphics::grOk);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            // Each case has a column of its own on row 3, so one case's pixel cannot stand in for
            // another's.
            const int x = static_cast<int>(i) + 1;
            graphics::putpixel(x, 3, cases[i].colour);
            EXPECT_EQ(machine().framebuffer().at(x, 3), sixteen ? cases[i].sixteen : cases[i].two)
                << "colour " << cases[i].colour << (sixteen ? " in 16 colours" : " in 2 colours");
        }
        graphics::closegraph();
    }
}

TEST_F(Graph, PixelsOutsideTheViewportAreClipped) {
    folder_.write("EGAVGA.BGI", standard_driver_bytes("EGAVGA"));
    ASSERT_EQ(open_graph().result, graphics::grOk);
    // The first four points lie just past the left, top, right and bottom edges, the last far
    // outside on both axes.
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {640, 0}, {0, 480}, {-100000, 100000}}) graphics::putpixel(x, y, 15);
    const auto pixels = machine().framebuffer().pixels();
    // The newly opened screen is all 0, so a single stray pixel would make the count fall short of
    // the size.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<std::ptrdiff_t>(pixels.size()));
    EXPECT_EQ(graphics::graphresult(), graphics::grOk);
}

TEST_F(Graph, ClearviewportLeavesTheWholeScreenInColourZero) {
    folder_.write("EGAVGA.BGI", standard_driver_bytes("EGAVGA"));
    ASSERT_EQ(open_graph().result, graphics::grOk);
    // The diagonal marks each of the 480 rows, and the pixel after it marks the last column. A
    // clear that missed a row or the right edge would leave one behind.
    for (int i = 0; i < 480; ++i) graphics::putpixel(i, i, 9);
    graphics::putpixel(639, 0, 1);
    graphics::clearviewport();
    const auto pixels = machine().framebuffer().pixels();
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<std::ptrdiff_t>(pixels.size()));
}

TEST_F(Graph, CallsWithoutAnOpenGraphAreHarmless) {
    folder_.write("EGAVGA.BGI", standard_driver_bytes("EGAVGA"));
    ASSERT_EQ(open_graph().result, graphics::grOk);
    graphics::closegraph();
    ASSERT_EQ(graphics::graphresult(), graphics::grOk);
    // Plain auto makes a copy, not a reference, so the comparison at the end is with the screen as
    // it was here.
    const auto before = machine().framebuffer();
    graphics::putpixel(1, 1, 3);
    // Reading the code also clears it, so each of the three calls has to set it anew for its own
    // check to pass.
    EXPECT_EQ(graphics::graphresult(), graphics::grNoInitGraph);
    graphics::clearviewport();
    EXPECT_EQ(graphics::graphresult(), graphics::grNoInitGraph);
    graphics::closegraph();
    EXPECT_EQ(graphics::graphresult(), graphics::grNoInitGraph);
    EXPECT_EQ(graphics::graphresult(), graphics::grOk);
    EXPECT_EQ(machine().framebuffer(), before);
    EXPECT_FALSE(machine().in_graphics_mode());
}

TEST_F(Graph, OnlyDetectionIsOffered) {
    folder_.write("EGAVGA.BGI", standard_driver_bytes("EGAVGA"));
    // 9 and 2 are what detection itself arrives at on this machine, yet asking for them by number
    // is refused, and the 9 is overwritten with the error code.
    std::int16_t driver = 9;
    std::int16_t mode = 2;
    graphics::initgraph(&driver, &mode, "");
    EXPECT_EQ(graphics::graphresult(), graphics::grNotDetected);
    EXPECT_EQ(driver, graphics::grNotDetected);
    EXPECT_FALSE(machine().in_graphics_mode());
}

}  // namespace
