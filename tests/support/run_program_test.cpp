// SPDX-License-Identifier: MIT
// The one harness hands over input and environment, breaks the streams it is asked to,
// runs on a pseudo-terminal, and brings back what came out.
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace test_support {
namespace {

TEST(RunProgram, PassesInputThroughAndCapturesOutput) {
    ProgramRun run;
    run.program = "/bin/cat";
    run.standard_input = std::string(200000, 'x') + "end";
    const Ended outcome = run_program(run);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.standard_output, *run.standard_input);
    EXPECT_FALSE(outcome.timed_out);
}

TEST(RunProgram, SetsTheEnvironmentAndWorkingFolder) {
    TemporaryFolder folder;
    ProgramRun run;
    run.program = "/usr/bin/env";
    run.working_directory = folder.path();
    run.environment = {{"RETROPC_ADAPTER", "cga"}};
    const Ended outcome = run_program(run);
    EXPECT_NE(outcome.standard_output.find("RETROPC_ADAPTER=cga\n"), std::string::npos);
    EXPECT_EQ(outcome.standard_output.find("RETROPC_DISPLAY"), std::string::npos) << "nothing inherited";
}

TEST(RunProgram, StopsAProgramThatOutlivesItsTimeout) {
    // A program that would run for ten minutes, given one second.
    TemporaryFolder folder;
    const std::string sleeper = folder.file("sleeper");
    std::ofstream(sleeper) << "#!/bin/sh\nexec sleep 600\n";
    std::filesystem::permissions(sleeper, std::filesystem::perms::owner_all);
    ProgramRun run;
    run.program = sleeper;
    run.timeout = std::chrono::seconds(1);
    const Ended stopped = run_program(run);
    EXPECT_TRUE(stopped.timed_out);
    EXPECT_EQ(stopped.exit_status, 128 + SIGKILL);
    // cat on /dev/null ends by itself; a missing program is status 127: neither timed out.
    run.program = "/bin/cat";
    run.timeout = std::chrono::seconds(30);
    const Ended ended = run_program(run);
    EXPECT_EQ(ended.exit_status, 0);
    EXPECT_FALSE(ended.timed_out);
    run.program = "/nonexistent/program";
    const Ended missing = run_program(run);
    EXPECT_EQ(missing.exit_status, 127);
    EXPECT_FALSE(missing.timed_out);
}

// A shell script of the test's own, made executable.
std::string script(const TemporaryFolder& folder, const std::string& body) {
    std::string path = folder.file("script");
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

TEST(RunProgram, BreaksStandardOutputAsAsked) {
    TemporaryFolder folder;
    struct Case {
        Stream output;
        int status;
        std::string standard_error;
    };
    const Case cases[] = {
        {Stream::captured, 0, "printf: 0\n"},
        {Stream::dev_full, 0, "printf: 1\n"},
        {Stream::closed, 0, "printf: 1\n"},
        {Stream::reader_gone, 128 + SIGPIPE, ""},  // as from a shell: SIGPIPE is not ignored
    };
    for (const Case& c : cases) {
        ProgramRun run;
        run.program = script(folder, "printf x 2>/dev/null; echo \"printf: $?\" >&2\n");
        run.output = c.output;
        const Ended ended = run_program(run);
        EXPECT_EQ(ended.exit_status, c.status) << static_cast<int>(c.output);
        EXPECT_EQ(ended.standard_error, c.standard_error) << static_cast<int>(c.output);
    }
}

TEST(RunProgram, OnAPseudoTerminalItIsTypedAtAndItsTerminalIsSeen) {
    TemporaryFolder folder;
    ProgramRun run;
    run.program = script(folder, "[ -t 0 ] && [ -t 1 ] && echo on-a-terminal; read line; echo \"got $line\"\n");
    Child child(run, Child::Terminal::pseudo);
    ASSERT_TRUE(child.wait_until([&] { return child.seen().find("on-a-terminal") != std::string::npos; }))
        << child.seen();
    child.type("typed\r");
    const Ended ended = child.wait();
    EXPECT_EQ(ended.exit_status, 0);
    EXPECT_NE(ended.standard_output.find("got typed"), std::string::npos) << ended.standard_output;
    EXPECT_TRUE(same_terminal_settings(child.settings(), child.settings_at_start()));
}

}  // namespace
}  // namespace test_support
