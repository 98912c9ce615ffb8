// The end-to-end runner hands over input and environment and brings back what came out.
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
    const Outcome outcome = run_program(run);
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
    const Outcome outcome = run_program(run);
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
    const Outcome stopped = run_program(run);
    EXPECT_TRUE(stopped.timed_out);
    EXPECT_EQ(stopped.exit_status, 128 + SIGKILL);
    // cat on /dev/null ends by itself; a missing program is status 127: neither timed out.
    run.program = "/bin/cat";
    run.timeout = std::chrono::seconds(30);
    const Outcome ended = run_program(run);
    EXPECT_EQ(ended.exit_status, 0);
    EXPECT_FALSE(ended.timed_out);
    run.program = "/nonexistent/program";
    const Outcome missing = run_program(run);
    EXPECT_EQ(missing.exit_status, 127);
    EXPECT_FALSE(missing.timed_out);
}

}  // namespace
}  // namespace test_support
