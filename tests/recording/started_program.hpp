// A built program started in the background for a test that acts on it while it runs
// (sends it a signal): its environment, a working folder, standard input /dev/null,
// standard output and error into files. Waiting for conditions is the test's business.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

namespace recorded {

struct Stopped {
    int exit_status = -1;  // the status, or 128 + signal
    bool signalled = false;
    bool timed_out = false;
    std::string standard_output;
    std::string standard_error;
};

class StartedProgram {
public:
    // Runs in `folder`; standard output and error go to files in `output_folder` (by
    // default `folder` too).
    StartedProgram(const std::string& program, const std::map<std::string, std::string>& environment,
                   const std::string& folder, const std::string& output_folder = "");
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    void signal(int signal_number) const;
    [[nodiscard]] bool running();
    // Waits for the end; killed after `timeout`.
    [[nodiscard]] Stopped wait(std::chrono::seconds timeout = std::chrono::seconds(60));
    [[nodiscard]] std::chrono::steady_clock::time_point started() const { return started_; }
    // Bytes in the files under `folder` the program has open for writing now: what a file
    // still being written holds before it has its name.
    [[nodiscard]] std::uintmax_t bytes_being_written(const std::string& folder) const;

private:
    std::string output_path_;
    std::string error_path_;
    pid_t child_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace recorded
