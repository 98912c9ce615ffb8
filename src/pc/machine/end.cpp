// SPDX-License-Identifier: MIT
#include "pc/machine/end.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>

#include "pc/host/signals.hpp"
#include "pc/host/standard_streams.hpp"

namespace pc {

int EndSequence::run(int status) noexcept {
    if (ran_) return status;
    ran_ = true;
    const std::string snapshot_error = steps_.write_snapshot();
    const auto recording_errors = steps_.finish_recordings();
    const bool captures_failed = !snapshot_error.empty() || !recording_errors.whole_run.empty();
    steps_.hold_last_screen(captures_failed && status == 0 ? 1 : status);
    steps_.restore_display();
    steps_.restore_terminal();
    steps_.end_terminal_line();
    // Output that never arrived fails the run, as a lost result should, but only after the
    // picture and the terminal were seen to.
    const std::string output_fault = steps_.output_fault();
    if (!snapshot_error.empty()) {
        say("snapshot not written", snapshot_error);
        status = 1;
    }
    if (!recording_errors.whole_run.empty()) {
        say("recording not written", recording_errors.whole_run);
        status = 1;
    }
    // Like a Print Screen that failed: said, but the run's status is the program's.
    if (!recording_errors.key.empty()) say("F12: recording not written", recording_errors.key);
    if (!output_fault.empty()) {
        say("standard output", output_fault);
        status = status == 0 ? 1 : status;
    }
    std::fflush(errors_);
    return status;
}

void EndSequence::say(const std::string& what, const std::string& why) {
    std::fprintf(errors_, "%s: %s: %s\n", program_name_.c_str(), what.c_str(), why.c_str());
}

std::string standard_output_fault(TextMirror& standard_output) {
    if (standard_output_closed_at_start()) return std::strerror(EBADF);
    standard_output.flush();
    const int error = standard_output.first_error();
    if (error == 0 || (error == EPIPE && ending_signal() == SIGPIPE)) return "";
    return std::strerror(error);
}

}  // namespace pc
