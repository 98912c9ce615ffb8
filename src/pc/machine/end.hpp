// SPDX-License-Identifier: MIT
// The end of a run, in its order: the snapshot, the recordings, the last screen held up
// while a person watches, the display handed back, the terminal handed back and its line
// ended, then what standard output lost; each failure said on standard error after all of
// them, and the status the process ends with. Runs once.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "pc/capture/monitor_recordings.hpp"
#include "pc/machine/text_mirror.hpp"

namespace pc {

class EndSequence {
public:
    struct Steps {
        std::function<std::string()> write_snapshot;  // why it was not written, or ""
        // F12's recording's failure is said, but the run's status stays the program's.
        std::function<MonitorRecordings::Errors()> finish_recordings;
        // Told the status as it stands once the captures are written.
        std::function<void(int status)> hold_last_screen;
        std::function<void()> restore_display;
        std::function<void()> restore_terminal;
        std::function<void()> end_terminal_line;
        std::function<std::string()> output_fault;  // what standard output lost, or ""
    };

    EndSequence(std::string program_name, Steps steps, std::FILE* errors = stderr)
        : program_name_(std::move(program_name)), steps_(std::move(steps)), errors_(errors) {}

    // The status to end with: 1 for a snapshot or a recording not written, and for lost
    // output when the program's own was 0. Later calls change nothing and return `status`.
    [[nodiscard]] int run(int status) noexcept;
    [[nodiscard]] bool ran() const { return ran_; }

private:
    void say(const std::string& what, const std::string& why);

    std::string program_name_;
    Steps steps_;
    std::FILE* errors_;
    bool ran_ = false;
};

// Why standard output lost what was written to it (closed at the start, full), or "" when
// it took all. A reader that quit is no fault to report: the run ends as a filter does,
// of SIGPIPE.
[[nodiscard]] std::string standard_output_fault(TextMirror& standard_output);

}  // namespace pc
