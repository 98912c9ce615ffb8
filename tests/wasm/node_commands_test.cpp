// SPDX-License-Identifier: MIT
// The Node commands (build-wasm/bin, from `cmake --preset wasm`) against the native
// programs: the same cases run through both, and the same snapshot pixel for pixel, the
// same palette, standard output and error and exit status. Skipped, saying so, where the
// WebAssembly build is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "run_program.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::Ended;

// The folder is fixed when the tests are compiled, through a macro that must expand to a string.
const std::string wasm_folder = RETROPC_WASM_PROGRAM_FOLDER;

// The working directory a program starts in: the programs' own folder, an empty one, or one with
// copied driver files of which EGAVGA.BGI is damaged.
enum class Folder { programs, empty, damaged_driver };

// A case describes one run, made once with each build. The defaults suit a run that succeeds and
// draws. With draws false, a snapshot from either build fails the test.
struct Case {
    std::string name;
    std::string program;
    std::map<std::string, std::string> environment;  // RETROPC_DISPLAY and the snapshot are added
    std::optional<std::string> standard_input;
    Folder folder = Folder::programs;
    bool draws = true;  // a graphics mode is set, so both runs must leave a snapshot
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The picture stays empty when the run left no snapshot, which is the expected result for some
// cases.
struct CaseRun {
    Ended outcome;
    std::optional<pc::DecodedImage> picture;
};

// A folder with the driver files, one of them cut short and altered.
void write_damaged_drivers(const std::string& programs, const std::string& into) {
    for (const char* name : {"CGA.BGI", "EGAVGA.BGI", "HERC.BGI", "PC3270.BGI"}) {
        fs::copy_file(programs + "/" + name, into + "/" + name);
    }
    // Opening for both reading and writing keeps the existing contents; output alone would empty
    // the file.
    std::fstream file(into + "/EGAVGA.BGI", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(20);
    file.put('\x7f');
    // Closing writes out the changed byte before the file is cut, so the buffered write can't land
    // after the resize.
    file.close();
    // The last three bytes go, so the file is wrong in both its length and its byte at offset 20.
    fs::resize_file(into + "/EGAVGA.BGI", fs::file_size(into + "/EGAVGA.BGI") - 3);
}

// Each call has its own scratch and work folders, so a snapshot from the native run can't be taken
// for one from the Node run. The driver files also come from the build under test, since
// `programs` names its folder.
CaseRun run_case(const Case& c, const std::string& programs) {
    const test_support::TemporaryFolder scratch;
    const test_support::TemporaryFolder work;
    test_support::ProgramRun run;
    run.program = programs + "/" + c.program;
    run.environment = c.environment;
    // emplace leaves an existing entry alone, so a case that sets either of these variables itself
    // keeps its own value.
    run.environment.emplace("RETROPC_DISPLAY", "headless");
    run.environment.emplace("RETROPC_SNAPSHOT", scratch.file("shot.png"));
    run.standard_input = c.standard_input;
    run.timeout = std::chrono::seconds(560);  // two runs a test, within its limit of 1200 s
    switch (c.folder) {
        case Folder::programs: run.working_directory = programs; break;
        case Folder::empty: run.working_directory = work.path(); break;
        case Folder::damaged_driver:
            write_damaged_drivers(programs, work.path());
            run.working_directory = work.path();
            break;
    }
    CaseRun result{test_support::run_program(run), std::nullopt};
    // A missing snapshot is not an error here; the test decides by the case's draws flag. The file
    // is read before the scratch folder goes out of scope.
    if (fs::exists(scratch.file("shot.png"))) result.picture = test_support::read_snapshot(scratch.file("shot.png"));
    return result;
}

// Once the sizes agree, equal indexes mean equal positions, so the flat pixel arrays can be
// compared directly. Unequal sizes return the largest size_t, which never equals the expected 0.
std::size_t differences(const pc::Framebuffer& a, const pc::Framebuffer& b) {
    if (a.width() != b.width() || a.height() != b.height()) return std::size_t(-1);
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i) count += a.pixels()[i] != b.pixels()[i];
    return count;
}

class NodeCommands : public testing::TestWithParam<Case> {
protected:
    // Skipping in SetUp keeps the test body from running at all. The check is for the program this
    // case needs, so a partial build still tests what it has.
    void SetUp() override {
        if (!fs::exists(wasm_folder + "/" + GetParam().program)) {
            GTEST_SKIP() << "no Node commands in " << wasm_folder
                         << ": build them with cmake --preset wasm && cmake --build --preset wasm";
        }
    }
};

TEST_P(NodeCommands, RunAsTheNativePrograms) {
    const Case& c = GetParam();
    const CaseRun native = run_case(c, test_support::program_folder());
    const CaseRun node = run_case(c, wasm_folder);
    ASSERT_FALSE(native.outcome.timed_out);
    ASSERT_FALSE(node.outcome.timed_out);
    EXPECT_EQ(node.outcome.exit_status, native.outcome.exit_status);
    EXPECT_EQ(node.outcome.standard_output, native.outcome.standard_output);
    EXPECT_EQ(node.outcome.standard_error, native.outcome.standard_error);
    // These two checks are fatal because the pictures are dereferenced below, and the native error
    // text is shown to explain a missing one.
    ASSERT_EQ(native.picture.has_value(), c.draws) << native.outcome.standard_error;
    ASSERT_EQ(node.picture.has_value(), c.draws) << node.outcome.standard_error;
    // Cases without a picture are finished here, having compared only their exit status and text.
    if (!c.draws) return;
    EXPECT_EQ(node.picture->palette, native.picture->palette);
    EXPECT_EQ(differences(node.picture->pixels, native.picture->pixels), 0u);
}

// Leaves the folder and draws at their defaults, so a picture is expected even for input that is
// not a valid number.
Case binomap(std::string name, std::string input) {
    return {std::move(name), "binomap", {}, std::move(input)};
}

// Expects both builds to fail alike before a graphics mode leaves a snapshot. The input is the
// same single character each time, since the folder or the environment causes the failure.
Case binomap_failure(std::string name, Folder folder, std::map<std::string, std::string> environment = {}) {
    return {std::move(name), "binomap", std::move(environment), "x", folder, false};
}

// Most cases feed standard input. key_during_the_sweep has none and scripts its keys through the
// environment, so that a key can arrive while drawing is under way.
INSTANTIATE_TEST_SUITE_P(
    Binomap, NodeCommands,
    testing::Values(binomap("modulus_2", "2\n"), binomap("modulus_5", "5\n"), binomap("modulus_7", "7\n"),
                    binomap("modulus_hex_1A", "0x1A\n"), binomap("modulus_70000", "70000\n"),
                    binomap("not_a_number", "abc\n"), binomap("key_typed_ahead", "5\nx"),
                    Case{"key_during_the_sweep", "binomap", {{"RETROPC_KEYS", "5<Enter><wait:100>x"}}, std::nullopt},
                    binomap_failure("no_driver_file", Folder::empty),
                    binomap_failure("damaged_driver_file", Folder::damaged_driver),
                    binomap_failure("no_adapter", Folder::programs, {{"RETROPC_ADAPTER", "none"}}),
                    Case{"malformed_setting", "binomap", {{"RETROPC_ADAPTER", "vga2"}}, "5\n", Folder::programs, false}),
    [](const auto& param_info) { return param_info.param.name; });

// ginger's orbit on each adapter that has a screen mode; <wait:N> lets N + 1 points be drawn.
std::vector<Case> ginger_cases() {
    // An adapter may appear with more than one key, so the test names below carry both, as in
    // vga_v_1000000.
    const struct {
        const char* adapter;
        const char* key;
    } modes[] = {{"vga", "v"}, {"vga", "e"}, {"mcga", "c"}, {"ega", "e"}, {"ega64", "e"},
                 {"ega200", "c"}, {"cga", "c"}, {"herc", "h"}};
    std::vector<Case> cases;
    for (const auto& mode : modes) {
        for (const char* steps : {"1000000", "3000000"}) {
            // The wait is one less than the points wanted: 1000000 points need <wait:999999>.
            const std::string wait = std::to_string(std::stoul(steps) - 1);
            cases.push_back({std::string(mode.adapter) + "_" + mode.key + "_" + steps, "ginger",
                             {{"RETROPC_ADAPTER", mode.adapter}, {"RETROPC_KEYS", std::string(mode.key) + "<wait:" + wait + ">x"}},
                             std::nullopt});
        }
    }
    // The adapter has no mode for this key, so both builds must agree on the text and exit status
    // and leave no picture.
    cases.push_back({"mode_the_adapter_lacks", "ginger", {{"RETROPC_ADAPTER", "cga"}, {"RETROPC_KEYS", "v"}},
                     std::nullopt, Folder::programs, false});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ginger, NodeCommands, testing::ValuesIn(ginger_cases()),
                         [](const auto& param_info) { return param_info.param.name; });

// Whole runs (10,000 frames) at 5 and 2000 points; at 200000 points the first frames,
// ended by a key found at a corner's key check.
Case trivora(std::string name, std::string adapter, std::string keys) {
    // Keys come from the script in the environment, so standard input is left unset.
    return {std::move(name), "trivora", {{"RETROPC_ADAPTER", std::move(adapter)}, {"RETROPC_KEYS", std::move(keys)}},
            std::nullopt};
}

// Each frame checks for a key at its three corners, and <wait:N> delivers the key at check N + 1.
// So <wait:7> ends the run at check 8, the third frame's second corner, and <wait:4> at check 5,
// the second frame's second corner.
INSTANTIATE_TEST_SUITE_P(
    Trivora, NodeCommands,
    testing::Values(trivora("vga_5", "vga", "5<Enter>v"), trivora("vga_2000", "vga", "2000<Enter>v"),
                    trivora("ega_2000", "ega", "2000<Enter>e"), trivora("herc_5", "herc", "5<Enter>h"),
                    trivora("vga_200000_third_frame", "vga", "200000<Enter>v<wait:7>x"),
                    trivora("cga_200000_second_frame", "cga", "200000<Enter>c<wait:4>x"),
                    trivora("entries_asked_again", "vga", "abc<Enter>0.5<Enter>20000000<Enter>3<Enter>v")),
    [](const auto& param_info) { return param_info.param.name; });

}  // namespace
