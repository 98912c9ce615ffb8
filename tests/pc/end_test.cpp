// SPDX-License-Identifier: MIT
// The end's order and the status it ends with, over steps that note they ran and fail as
// each case says.
#include "pc/machine/end.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace pc {
namespace {

// Runs an EndSequence whose steps note their names and return the failure text a case gives them,
// an empty text meaning success. run_end builds the sequence, runs it and gathers the steps, the
// messages and the status in a Ran, which the test compares with the case. The messages go to a
// temporary file so that they can be read back.
struct Failures {
    std::string snapshot{}, recording{}, key_recording{}, output{};
};

struct Ran {
    std::vector<std::string> steps;
    std::string said;
    // No case expects -1, so a status that was not filled in would show.
    int status = -1;
};

Ran run_end(int status, const Failures& failures) {
    Ran ran;
    // Closed by the pointer's deleter, which also removes the temporary file. It is declared
    // before the sequence that writes to it, and so outlives it.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> errors(std::tmpfile(), &std::fclose);
    EndSequence end("prog", {
        .write_snapshot = [&] { ran.steps.push_back("snapshot"); return failures.snapshot; },
        .finish_recordings = [&] {
            ran.steps.push_back("recordings");
            return MonitorRecordings::Errors{failures.recording, failures.key_recording};
        },
        .hold_last_screen = [&](int held_with) { ran.steps.push_back("hold " + std::to_string(held_with)); },
        .restore_display = [&] { ran.steps.push_back("display"); },
        .restore_terminal = [&] { ran.steps.push_back("terminal"); },
        .end_terminal_line = [&] { ran.steps.push_back("line"); },
        .output_fault = [&] { ran.steps.push_back("output"); return failures.output; },
    }, errors.get());
    ran.status = end.run(status);
    // The caller compares the steps and the messages after this second run, so a step run twice or
    // a line said twice would fail the case.
    EXPECT_EQ(end.run(7), 7) << "a second end changes nothing";
    // The position stands after what was written, and a stream has to be repositioned between
    // writing and reading.
    std::rewind(errors.get());
    // c is an int so that EOF stays distinct from a byte of 0xFF.
    for (int c; (c = std::fgetc(errors.get())) != EOF;) ran.said += static_cast<char>(c);
    return ran;
}

TEST(EndSequence, HandsBackInOrderThenSaysWhatFailedAndEndsWithItsStatus) {
    struct Case {
        const char* what;
        int status;
        Failures failures;
        int holds_with;  // the status the hold is told: the captures', before standard output
        int ends_with;
        std::string said;
    };
    // A failure turns status 0 into 1 but leaves a failing status alone, so 5 stays 5. Lost output
    // is noticed after the hold, which is therefore told 0 where the end gives 1.
    const Case cases[] = {
        {"all written", 0, {}, 0, 0, ""},
        {"the program's own status", 3, {}, 3, 3, ""},
        {"no snapshot", 0, {.snapshot = "full"}, 1, 1, "prog: snapshot not written: full\n"},
        {"no recording", 0, {.recording = "gone"}, 1, 1, "prog: recording not written: gone\n"},
        {"no F12 recording: said only", 0, {.key_recording = "gone"}, 0, 0, "prog: F12: recording not written: gone\n"},
        {"output lost", 0, {.output = "Broken pipe"}, 0, 1, "prog: standard output: Broken pipe\n"},
        {"output lost after a failing status", 5, {.output = "Broken pipe"}, 5, 5, "prog: standard output: Broken pipe\n"},
        {"everything failed", 0, {"a", "b", "c", "d"}, 1, 1,
         "prog: snapshot not written: a\nprog: recording not written: b\nprog: F12: recording not written: c\n"
         "prog: standard output: d\n"},
    };
    for (const Case& c : cases) {
        const Ran ran = run_end(c.status, c.failures);
        // The same seven steps are expected in every case: one that fails does not keep the later
        // ones from running.
        EXPECT_EQ(ran.steps, (std::vector<std::string>{"snapshot", "recordings", "hold " + std::to_string(c.holds_with),
                                                       "display", "terminal", "line", "output"}))
            << c.what;
        EXPECT_EQ(ran.status, c.ends_with) << c.what;
        EXPECT_EQ(ran.said, c.said) << c.what;
    }
}

}  // namespace
}  // namespace pc
