// SPDX-License-Identifier: MIT
// The one harness for running a built program from a test or a benchmark, as a user runs
// it: its own environment and folder, standard streams through pipes (or broken on
// purpose) or a pseudo-terminal, in the background or waited for, and one result.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "pc/capture/snapshot.hpp"

namespace test_support {

enum class Stream {
    captured,     // a pipe: standard input the given bytes, output read by the test
    closed,       // the descriptor is not open at all
    reader_gone,  // standard output: a pipe whose reading end was closed before the start
    dev_full,     // standard output: /dev/full
};

struct ProgramRun {
    std::string program;            // a path, or the name of a program in the program folder
    std::string working_directory;  // empty: the test's own
    std::map<std::string, std::string> environment;  // added to a minimal one (PATH, HOME)
    std::optional<std::string> standard_input;  // through a pipe, then its end; nullopt: /dev/null
    Stream input = Stream::captured;   // or closed
    Stream output = Stream::captured;  // standard output; standard error is always captured
    std::chrono::seconds timeout{30};  // for run_program
};

struct Ended {
    int exit_status = -1;  // the status, or 128 + signal
    bool signalled = false;
    bool timed_out = false;
    std::string standard_output;  // on a pseudo-terminal: all it wrote there
    std::string standard_error;
};

// A program started in the background. What it writes is read whenever the test waits
// through it, so it never blocks on a full pipe.
class Child {
public:
    enum class Terminal {
        none,    // standard streams as the run says
        pseudo,  // standard streams on a pseudo-terminal that is its controlling terminal,
                 // in a session of its own; with output reader_gone, standard output a pipe
    };

    explicit Child(const ProgramRun& run, Terminal terminal = Terminal::none);
    ~Child();  // kills it if it still runs
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Typed at the terminal, or written to a captured standard input.
    void type(const std::string& bytes);
    void signal(int signal_number) const;
    [[nodiscard]] bool running();
    // Reads what it writes until `time` passes or it ends.
    void drain_for(std::chrono::milliseconds time);
    // Reads what it writes until `condition` holds; false if it did not within `deadline`,
    // which is generous: a moment the test waits for comes on any machine.
    [[nodiscard]] bool wait_until(const std::function<bool()>& condition,
                                  std::chrono::seconds deadline = std::chrono::seconds(30));
    // Waits for the end; killed after `timeout`.
    [[nodiscard]] Ended wait(std::chrono::seconds timeout = std::chrono::seconds(60));
    // Standard output so far (on a pseudo-terminal, everything written there), and
    // standard error.
    [[nodiscard]] const std::string& seen() const { return output_; }
    [[nodiscard]] const std::string& errors_seen() const { return error_; }

    // What the test can see of where it is, without a clock:
    [[nodiscard]] bool asleep() const;                                // sleeping in the kernel
    [[nodiscard]] std::chrono::milliseconds processor_time() const;  // user and system, so far
    // Bytes in the files under `folder` it has open now: what a file still being written
    // holds before it has its name.
    [[nodiscard]] std::uintmax_t bytes_being_written(const std::string& folder) const;
    // On a pseudo-terminal only: its settings now, and before the program started (read
    // before the fork, so never the program's own); whether the keyboard's source has
    // set it up; whether all that was typed has been read.
    [[nodiscard]] termios settings() const;
    [[nodiscard]] const termios& settings_at_start() const { return at_start_; }
    [[nodiscard]] bool in_raw_mode() const;
    [[nodiscard]] bool typed_all_read() const;

private:
    void start_with_pipes(const ProgramRun& run);
    void start_on_terminal(const ProgramRun& run);
    // Moves bytes once: input out, output in, waiting at most `wait` (or until `wake_fd`
    // is readable). False when there is nothing left to wait on.
    bool pump(std::chrono::milliseconds wait, int wake_fd = -1);
    void reap(int status);

    pid_t child_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    int input_fd_ = -1;   // a captured standard input, or the terminal
    int output_fd_ = -1;  // captured standard output, or the terminal
    int error_fd_ = -1;
    int terminal_slave_ = -1;
    std::string pending_input_;
    std::string output_;
    std::string error_;
    termios at_start_{};
};

// A program of the program folder run there, headless unless `environment` names another
// display, standard input an empty pipe.
[[nodiscard]] ProgramRun program_run(std::string program, std::map<std::string, std::string> environment = {});

// `program` run in `folder` with just `environment` (and PATH and HOME), standard input
// /dev/null: a run in the background that the test acts on.
[[nodiscard]] ProgramRun run_in(std::string program, std::map<std::string, std::string> environment,
                                std::string folder);

// Started, then waited for within run.timeout.
[[nodiscard]] Ended run_program(const ProgramRun& run);

[[nodiscard]] bool same_terminal_settings(const termios& a, const termios& b);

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
