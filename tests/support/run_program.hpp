// Runs a built program as a user would, for end-to-end tests: its own environment,
// standard input from bytes, standard output and error captured, the exit status.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pc/capture/snapshot.hpp"

namespace test_support {

struct ProgramRun {
    std::string program;                        // path of the executable
    std::string working_directory;              // empty: the test's own
    std::map<std::string, std::string> environment;  // added to a minimal one (PATH, HOME)
    std::optional<std::string> standard_input;  // nullopt: /dev/null
    std::chrono::seconds timeout{30};
};

struct Outcome {
    int exit_status = -1;    // the status, or 128 + signal
    bool timed_out = false;
    std::string standard_output;
    std::string standard_error;
};

[[nodiscard]] Outcome run_program(const ProgramRun& run);

// The folder the programs and driver files were built into.
[[nodiscard]] std::string program_folder();

// Reads a snapshot PNG written by a run.
[[nodiscard]] pc::DecodedImage read_snapshot(const std::string& path);

// A fresh empty folder under the temporary folder, removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace test_support
