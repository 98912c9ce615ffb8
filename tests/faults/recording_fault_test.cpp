// SPDX-License-Identifier: MIT
// A recording that cannot be written, as for snapshots: a folder that does not exist, a
// read-only folder, a full device. Each is status 1 and a message once the display is
// handed back, and nothing is left under the recording's name.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "run_program.hpp"

namespace {

namespace fs = std::filesystem;

struct RecordingFault {
    const char* name;
    // The recording's path in a fresh folder, which it may change; "" skips the case here.
    std::function<std::string(const std::string& folder)> prepare;
    const char* reason;
};

std::ostream& operator<<(std::ostream& out, const RecordingFault& fault) { return out << fault.name; }

class RecordingNotWritten : public testing::TestWithParam<RecordingFault> {};

TEST_P(RecordingNotWritten, IsStatusOneAndAMessageAndLeavesNothing) {
    const RecordingFault& fault = GetParam();
    test_support::TemporaryFolder scratch;
    const std::string path = fault.prepare(scratch.path());
    if (path.empty()) GTEST_SKIP() << "root writes into read-only folders";
    const auto ended = test_support::run_program(
        test_support::program_run("ginger", {{"RETROPC_KEYS", "v<wait:1000>x"}, {"RETROPC_RECORD", path}}));
    ::chmod(scratch.path().c_str(), 0755);
    EXPECT_FALSE(ended.signalled);
    EXPECT_EQ(ended.exit_status, 1) << ended.standard_error;
    EXPECT_EQ(ended.standard_error, "ginger: recording not written: cannot write " + path + ": " + fault.reason + "\n");
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(scratch.path())) left.push_back(entry.path().string());
    EXPECT_EQ(left, (std::vector<std::string>{})) << "left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Files, RecordingNotWritten,
    testing::Values(
        RecordingFault{"missing_folder", [](const std::string& folder) { return folder + "/missing/run.gif"; },
                       "No such file or directory"},
        RecordingFault{"read_only_folder",
                       [](const std::string& folder) -> std::string {
                           if (::geteuid() == 0) return "";
                           ::chmod(folder.c_str(), 0555);
                           return folder + "/run.gif";
                       },
                       "Permission denied"},
        RecordingFault{"full_device", [](const std::string&) { return std::string("/dev/full"); },
                       "No space left on device"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
