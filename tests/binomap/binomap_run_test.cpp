// SPDX-License-Identifier: MIT
// The built binomap run headless as a user would run it: piped or scripted input, the
// picture read back from its snapshot and compared with one built here, pixel for pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "binomap/residue_table.hpp"
#include "run_program.hpp"

namespace {

using test_support::Ended;

constexpr int vga_width = 640;
constexpr int vga_height = 480;
constexpr std::size_t every_cell = 11026;

class Binomap : public testing::Test {
protected:
    // Standard input from `input` (nullopt: none at all), run in `folder`.
    Ended run(std::optional<std::string> input, std::map<std::string, std::string> environment = {},
                const std::string& folder = test_support::program_folder()) {
        test_support::ProgramRun program;
        program.program = test_support::program_folder() + "/binomap";
        program.working_directory = folder;
        program.environment = std::move(environment);
        program.environment.emplace("RETROPC_DISPLAY", "headless");
        program.environment.emplace("RETROPC_SNAPSHOT", snapshot_path());
        program.standard_input = std::move(input);
        program.timeout = std::chrono::seconds(240);  // within the test's own limit, as generous
        return test_support::run_program(program);
    }
    [[nodiscard]] std::string snapshot_path() const { return scratch_.file("shot.png"); }
    [[nodiscard]] pc::Framebuffer picture() const {
        const pc::DecodedImage image = test_support::read_snapshot(snapshot_path());
        EXPECT_EQ(image.palette.size(), 16u);
        return image.pixels;
    }

private:
    test_support::TemporaryFolder scratch_;
};

// What the screen should hold after the first `cells` of the sweep with modulus `modulus`:
// each drawn cell's low 8 bits cut to the 16-colour mode's 4, residue zero and everything
// outside the triangle in colour 0.
pc::Framebuffer expected_picture(std::int16_t modulus, std::size_t cells = every_cell) {
    std::memset(binomap::a, 0, sizeof binomap::a);
    binomap::t = modulus;
    binomap::init_boundary();
    pc::Framebuffer screen(vga_width, vga_height);
    std::size_t visited = 0;
    binomap::sweep([&](int e, int d) {
        if (visited++ >= cells) return;
        binomap::test(e, d);
        if (binomap::a[e][d] != modulus) screen.set(e, d, static_cast<std::uint8_t>(binomap::a[e][d] & 0xFF & 0x0F));
    });
    return screen;
}

// Counts the pixels that differ, so a failure says how far off the picture is.
std::size_t differences(const pc::Framebuffer& seen, const pc::Framebuffer& wanted) {
    if (seen.width() != wanted.width() || seen.height() != wanted.height()) return std::size_t(-1);
    std::size_t count = 0;
    for (std::size_t i = 0; i < seen.pixels().size(); ++i) count += seen.pixels()[i] != wanted.pixels()[i];
    return count;
}

struct PictureCase {
    std::string name;
    std::string input;
    std::int16_t modulus;
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class Pictures : public Binomap, public testing::WithParamInterface<PictureCase> {};

TEST_P(Pictures, WholeTriangleForTheModulusTyped) {
    const PictureCase& c = GetParam();
    const Ended outcome = run(c.input);
    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.standard_output, "Enter modulous\n");
    EXPECT_EQ(outcome.standard_error, "");
    EXPECT_EQ(differences(picture(), expected_picture(c.modulus)), 0u);
}

INSTANTIATE_TEST_SUITE_P(Moduli, Pictures,
                         testing::Values(PictureCase{"two", "2\n", 2},
                                         PictureCase{"octal_five_after_blank_lines", "\n\n  05\n", 5},
                                         PictureCase{"zero", "0\n", 0}, PictureCase{"not_a_number", "abc\n", 0},
                                         PictureCase{"wrapping_20000", "20000\n", 20000},
                                         // the x stays in cin's line and never reaches kbhit
                                         PictureCase{"five_then_text_on_its_line", "5 x\n", 5}),
                         [](const testing::TestParamInfo<PictureCase>& param_info) { return param_info.param.name; });

TEST_F(Binomap, TwoColourDrawsExactly2110PixelsInColourOne) {
    const Ended outcome = run("2\n");
    ASSERT_EQ(outcome.exit_status, 0);
    const pc::Framebuffer screen = picture();
    std::size_t lit = 0;
    for (const auto colour : screen.pixels()) {
        EXPECT_TRUE(colour == 0 || colour == 1);
        lit += colour != 0;
    }
    EXPECT_EQ(lit, 2110u);
}

TEST_F(Binomap, AKeyTypedAheadEndsTheRunBeforeTheFirstCell) {
    const Ended outcome = run("5\nx");
    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.standard_output, "Enter modulous\n");
    EXPECT_EQ(differences(picture(), pc::Framebuffer(vga_width, vga_height)), 0u);
}

TEST_F(Binomap, AKeyDuringTheSweepLeavesTheCellsBeforeIt) {
    // The key comes after 100 empty checks, so the 101st check finds it.
    const Ended outcome = run(std::nullopt, {{"RETROPC_KEYS", "5<Enter><wait:100>x"}});
    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.standard_output, "Enter modulous\n");
    const pc::Framebuffer screen = picture();
    EXPECT_EQ(differences(screen, expected_picture(5, 100)), 0u);
    EXPECT_NE(differences(screen, expected_picture(5, 101)), 0u);  // cell 101, (5, 9), has residue 1
}

TEST_F(Binomap, MissingDriverFileIsReportedAndEndsWithStatusOne) {
    const test_support::TemporaryFolder empty;
    const Ended outcome = run("", {}, empty.path());
    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_EQ(outcome.standard_output, "Graphics error: Device driver file not found (EGAVGA.BGI)\nPress any key to halt:");
    EXPECT_FALSE(std::filesystem::exists(snapshot_path()));  // no graphics mode was ever set
}

TEST_F(Binomap, NoRecognisedAdapterIsReported) {
    const Ended outcome = run("x", {{"RETROPC_ADAPTER", "none"}});
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_EQ(outcome.standard_output, "Graphics error: Graphics hardware not detected\nPress any key to halt:");
}

TEST_F(Binomap, MalformedSettingsAreOneLineAndStatusTwo) {
    for (const auto& [name, value] : std::map<std::string, std::string>{
             {"RETROPC_ADAPTER", "vga2"}, {"RETROPC_KEYS", "5<Bogus>"}, {"RETROPC_DISPLAY", "paper"},
             // Checked headless too, though only a window or a watched display uses them.
             {"RETROPC_SPEED", "fast"}, {"RETROPC_SCALE", "big"}, {"RETROPC_HOLD", "maybe"}}) {
        const Ended outcome = run("5\n", {{name, value}});
        EXPECT_EQ(outcome.exit_status, 2) << name;
        EXPECT_EQ(outcome.standard_output, "") << name;
        ASSERT_FALSE(outcome.standard_error.empty()) << name;
        EXPECT_EQ(outcome.standard_error.find('\n'), outcome.standard_error.size() - 1) << name << ": " << outcome.standard_error;
    }
    EXPECT_NE(run("5\n", {{"RETROPC_SPEED", "fast"}}).standard_error.find("xt, at, 386, 486, max"), std::string::npos)
        << "the valid paces are named";
}

// Input no user would type: it must end in a picture, neither a crash nor a hang.
TEST_F(Binomap, HugeAndBinaryModulusInputEndsNormally) {
    std::string noise(std::size_t(1) << 20, '\0');
    std::uint32_t state = 12345;
    for (char& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    // No digit starts it, so the modulus stays 0; the bytes after its first line break
    // are keys waiting at the first check, so nothing is drawn.
    noise[0] = 'q';
    ASSERT_NE(noise.find_first_of("\r\n"), std::string::npos);
    // 2^20 sevens, accumulated in 32 bits and cut to 16.
    std::uint64_t sevens = 0;
    for (std::size_t i = 0; i < (std::size_t(1) << 20); ++i) sevens = (sevens * 10 + 7) & 0xFFFFFFFFu;
    const auto sevens_modulus = static_cast<std::int16_t>(sevens & 0xFFFF);

    const struct {
        const char* what;
        std::string input;
        pc::Framebuffer picture;
    } cases[] = {
        {"a megabyte of digits", std::string(std::size_t(1) << 20, '7') + "\n", expected_picture(sevens_modulus)},
        {"a megabyte of NUL bytes", std::string(std::size_t(1) << 20, '\0'), expected_picture(0)},
        {"a megabyte of noise", noise, pc::Framebuffer(vga_width, vga_height)},
    };
    for (const auto& c : cases) {
        const Ended outcome = run(c.input);
        ASSERT_FALSE(outcome.timed_out) << c.what;
        EXPECT_EQ(outcome.exit_status, 0) << c.what << ": " << outcome.standard_error;
        EXPECT_EQ(outcome.standard_output, "Enter modulous\n") << c.what;
        EXPECT_EQ(differences(picture(), c.picture), 0u) << c.what;
    }
}

}  // namespace
