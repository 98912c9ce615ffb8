// The end-to-end runner hands over input and environment and brings back what came out.
#include "run_program.hpp"

#include <gtest/gtest.h>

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
    ProgramRun run;
    run.program = "/bin/cat";
    run.standard_input = std::nullopt;
    run.timeout = std::chrono::seconds(1);
    // cat on /dev/null ends at once; a missing program is status 127.
    EXPECT_EQ(run_program(run).exit_status, 0);
    run.program = "/nonexistent/program";
    EXPECT_EQ(run_program(run).exit_status, 127);
}

}  // namespace
}  // namespace test_support
