// SPDX-License-Identifier: MIT
// The files a recording run writes, end to end, under whatever ends it: a kill at any
// moment, a second signal, a signal ignored by whoever started it, a reader that quits, a
// standard output that is closed, a FIFO nobody reads yet, the longest name, links planted
// at the names a run could use, two runs pressing F12 in one folder. Whatever happens, the
// folder holds only whole files under their own names, read back by giflib and libpng.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "recorded.hpp"
#include "run_program.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::Child;
using test_support::Ended;
using Clock = std::chrono::steady_clock;

std::string program(const std::string& name) { return test_support::program_folder() + "/" + name; }

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The names in `folder`; each that is not one of `kept` must be a whole GIF or PNG.
std::set<std::string> whole_files_in(const std::string& folder, const std::set<std::string>& kept = {}) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        names.insert(name);
        if (kept.contains(name)) continue;
        if (name.ends_with(".gif")) {
            EXPECT_NO_THROW((void)recorded::read_gif(entry.path().string())) << name << " is no whole GIF";
        } else if (name.ends_with(".png")) {
            EXPECT_NO_THROW((void)test_support::read_snapshot(entry.path().string())) << name << " is no whole PNG";
        } else {
            ADD_FAILURE() << name << " left in the folder";
        }
    }
    return names;
}

// An executable shell script in `folder` that ends by running `command`.
std::string script(const std::string& folder, const std::string& command) {
    std::string path = folder + "/run.sh";
    std::ofstream(path) << "#!/bin/bash\n" << command << "\n";
    ::chmod(path.c_str(), 0755);
    return path;
}

const std::map<std::string, std::string> orbit_recorded{
    {"RETROPC_DISPLAY", "headless"}, {"RETROPC_KEYS", "v"}, {"RETROPC_RECORD", "run.gif"},
    {"RETROPC_SNAPSHOT", "run.png"}};

// Waits until ginger has its recording well under way, before it has a name.
void wait_for_frames(Child& ginger, const std::string& folder) {
    (void)ginger.wait_until(
        [&] { return ginger.bytes_being_written(folder) >= std::uintmax_t{32} * 1024 || !ginger.running(); }, 60s);
}

// ------------------------------------------------------------ endings

TEST(RecordingFiles, AKillAtAnyMomentLeavesNothingHalfWritten) {
    std::mt19937 random(20261226);
    std::uniform_int_distribution<int> moment_ms(0, 400);
    for (int run = 0; run < 50; ++run) {
        test_support::TemporaryFolder folder;
        test_support::TemporaryFolder output;
        Child ginger(test_support::run_in(program("ginger"), orbit_recorded, folder.path()));
        // Any moment will do, from the start on: nothing here depends on where it lands.
        std::this_thread::sleep_for(std::chrono::milliseconds(moment_ms(random)));
        ginger.signal(SIGKILL);
        const Ended stopped = ginger.wait();
        EXPECT_TRUE(stopped.signalled);
        EXPECT_EQ(whole_files_in(folder.path()), std::set<std::string>{}) << "run " << run;
    }
}

// Two signals that cannot merge into one (the same signal twice may), one right after the
// other: the second ends the run at once.
TEST(RecordingFiles, ASecondSignalAtOnceLeavesOnlyWholeFiles) {
    for (int run = 0; run < 5; ++run) {
        test_support::TemporaryFolder folder;
        test_support::TemporaryFolder output;
        Child ginger(test_support::run_in(program("ginger"), orbit_recorded, folder.path()));
        wait_for_frames(ginger, folder.path());
        ginger.signal(SIGTERM);
        ginger.signal(SIGHUP);
        const Ended stopped = ginger.wait();
        EXPECT_TRUE(stopped.signalled);
        EXPECT_TRUE(stopped.exit_status == 128 + SIGTERM || stopped.exit_status == 128 + SIGHUP) << stopped.exit_status;
        const auto left = whole_files_in(folder.path());
        EXPECT_TRUE(left.empty() || left == std::set<std::string>{"run.png"} ||
                    left == (std::set<std::string>{"run.gif", "run.png"}))
            << left.size() << " files";
    }
}

// nohup, or a background job of a script: the signals it was started with ignored stay
// ignored, so the SIGHUP or SIGINT that comes first changes nothing and the SIGTERM after
// it ends the run through its normal end.
TEST(RecordingFiles, SignalsIgnoredAtTheStartStayIgnored) {
    for (const int ignored : {SIGHUP, SIGINT}) {
        test_support::TemporaryFolder folder;
        test_support::TemporaryFolder output;
        const std::string trap = "trap '' " + std::string(sigabbrev_np(ignored)) + "; exec " + program("ginger");
        Child ginger(test_support::run_in(script(output.path(), trap), orbit_recorded, folder.path()));
        wait_for_frames(ginger, folder.path());
        ginger.signal(ignored);
        ginger.signal(SIGTERM);
        const Ended stopped = ginger.wait();
        EXPECT_EQ(stopped.exit_status, 128 + SIGTERM) << sigabbrev_np(ignored) << ": " << stopped.standard_error;
        EXPECT_EQ(whole_files_in(folder.path()), (std::set<std::string>{"run.gif", "run.png"}))
            << sigabbrev_np(ignored);
    }
}

// A reader that quits, before ginger writes or after: ginger ends through its normal end,
// its files whole, and with SIGPIPE's status when it wrote after the reader had gone.
TEST(RecordingFiles, AReaderThatQuitsLeavesWholeFiles) {
    for (const std::string reader : {"true", "head -c 10 >/dev/null"}) {
        test_support::TemporaryFolder folder;
        test_support::TemporaryFolder output;
        const std::string pipeline = program("ginger") + " | " + reader + "; echo ${PIPESTATUS[0]} >" +
                                     output.file("status.txt");
        auto environment = orbit_recorded;
        environment["RETROPC_KEYS"] = "v<wait:20000>x";
        Child shell(test_support::run_in(script(output.path(), pipeline), environment, folder.path()));
        const Ended stopped = shell.wait();
        EXPECT_EQ(stopped.exit_status, 0) << reader;
        const std::string status = contents(output.file("status.txt"));
        EXPECT_TRUE(status == "0\n" || status == "141\n") << reader << ": " << status << stopped.standard_error;
        EXPECT_EQ(stopped.standard_error, "") << reader;
        const auto left = whole_files_in(folder.path());
        EXPECT_TRUE(left.contains("run.gif")) << reader;
    }
}

// ------------------------------------------------------------ names and streams

// Standard output closed: the recording is not written into descriptor 1, and the lost
// output is still said.
TEST(RecordingFiles, AClosedStandardOutputIsReportedAndTheRecordingIsWhole) {
    test_support::TemporaryFolder folder;
    test_support::ProgramRun run =
        test_support::program_run("ginger", {{"RETROPC_KEYS", "c<wait:2000>x"}, {"RETROPC_RECORD", "c.gif"}});
    run.working_directory = folder.path();
    run.output = test_support::Stream::closed;
    const auto ended = test_support::run_program(run);
    EXPECT_EQ(ended.exit_status, 1);
    EXPECT_EQ(ended.standard_error, "ginger: standard output: Bad file descriptor\n");
    EXPECT_EQ(whole_files_in(folder.path()), std::set<std::string>{"c.gif"});
}

TEST(RecordingFiles, TheLongestNameAFolderTakesIsRecorded) {
    test_support::TemporaryFolder folder;
    const std::string name = std::string(251, 'r') + ".gif";
    test_support::ProgramRun run =
        test_support::program_run("ginger", {{"RETROPC_KEYS", "c<wait:2000>x"}, {"RETROPC_RECORD", name}});
    run.working_directory = folder.path();
    const auto ended = test_support::run_program(run);
    EXPECT_EQ(ended.exit_status, 0) << ended.standard_error;
    EXPECT_EQ(whole_files_in(folder.path()), std::set<std::string>{name});
}

// A FIFO nobody reads yet: said once, then the recording goes to the reader that comes.
TEST(RecordingFiles, AFifoWithNoReaderIsSaidOnceAndThenWritten) {
    test_support::TemporaryFolder folder;
    test_support::TemporaryFolder output;
    const std::string fifo = folder.file("live.gif");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Child ginger(test_support::run_in(program("ginger"),
                          {{"RETROPC_DISPLAY", "headless"}, {"RETROPC_KEYS", "c<wait:2000>x"}, {"RETROPC_RECORD", fifo}}, folder.path()));
    const std::string waiting = "ginger: waiting for a reader of " + fifo + "\n";
    ASSERT_TRUE(ginger.wait_until([&] { return ginger.errors_seen().find(waiting) != std::string::npos; }))
        << ginger.errors_seen();
    const std::string recorded = contents(fifo);  // opens the reading end, reads to the end
    const Ended stopped = ginger.wait();
    EXPECT_EQ(stopped.exit_status, 0);
    EXPECT_EQ(stopped.standard_error, waiting) << "said once, and nothing else";
    const std::string copy = output.file("copy.gif");
    std::ofstream(copy, std::ios::binary) << recorded;
    EXPECT_GE(recorded::read_gif(copy).frames.size(), 2u);
}

// Links planted where a writer could put a temporary (the name plus ".part" and the process
// number, which a shell knows before it starts the program) leave their target as it was;
// the user's name that is a link writes the file it points to and stays a link.
TEST(RecordingFiles, PlantedLinksLeaveTheirTargetsUntouched) {
    test_support::TemporaryFolder folder;
    test_support::TemporaryFolder output;
    std::ofstream(folder.file("victim")) << "precious";
    const std::string plant = "ln -s victim mine.gif.part$$; ln -s victim x.png.part$$; ln -s written.gif mine.gif; "
                              "exec " + program("ginger");
    Child ginger(test_support::run_in(script(output.path(), plant),
                          {{"RETROPC_DISPLAY", "headless"}, {"RETROPC_KEYS", "v<wait:20000>x"},
                           {"RETROPC_RECORD", "mine.gif"}, {"RETROPC_SNAPSHOT", "x.png"}}, folder.path()));
    const Ended stopped = ginger.wait();
    EXPECT_EQ(stopped.exit_status, 0) << stopped.standard_error;
    EXPECT_EQ(contents(folder.file("victim")), "precious");
    EXPECT_TRUE(fs::is_symlink(folder.file("mine.gif")));
    EXPECT_NO_THROW((void)recorded::read_gif(folder.file("written.gif")));
    EXPECT_NO_THROW((void)test_support::read_snapshot(folder.file("x.png")));
}

// ------------------------------------------------------------ F12 beside other recordings

// F12 at a terminal, from the menu to the orbit and back: the name it wrote.
struct F12Run {
    std::unique_ptr<Child> ginger;

    F12Run(const std::string& folder, std::map<std::string, std::string> more = {}) {
        test_support::ProgramRun run = test_support::program_run("ginger", {{"TERM", "xterm"}, {"RETROPC_DISPLAY", "terminal"}});
        run.working_directory = folder;
        run.environment.merge(more);
        ginger = std::make_unique<Child>(run, Child::Terminal::pseudo);
    }
    bool saw(const std::string& text) {
        return ginger->wait_until([&] { return ginger->seen().find(text) != std::string::npos; });
    }
};

constexpr char f12[] = "\x1b[24~";

// The name after "wrote " in what the terminal showed.
std::string written_name(const std::string& seen) {
    const auto at = seen.find(" wrote retropc-");
    if (at == std::string::npos) return "";
    return seen.substr(at + 7, 16);
}

TEST(RecordingFiles, TwoRunsPressingF12InOneFolderMakeTwoFiles) {
    for (int round = 0; round < 20; ++round) {
        test_support::TemporaryFolder folder;
        F12Run first(folder.path());
        F12Run second(folder.path());
        ASSERT_TRUE(first.saw("V - VGA") && second.saw("V - VGA"));
        first.ginger->type(f12);
        second.ginger->type(f12);
        ASSERT_TRUE(first.saw("(F12 stops)") && second.saw("(F12 stops)"));
        first.ginger->type("v");
        second.ginger->type("v");
        ASSERT_TRUE(first.saw("\x1b[?1049h") && second.saw("\x1b[?1049h"));
        first.ginger->type(f12);
        second.ginger->type(f12);
        ASSERT_TRUE(first.saw(" wrote ") && second.saw(" wrote ")) << first.ginger->seen();
        first.ginger->type("x");
        second.ginger->type("x");
        EXPECT_EQ(first.ginger->wait().exit_status, 0);
        EXPECT_EQ(second.ginger->wait().exit_status, 0);
        const std::string one = written_name(first.ginger->seen());
        const std::string other = written_name(second.ginger->seen());
        EXPECT_NE(one, other) << "round " << round;
        EXPECT_EQ(whole_files_in(folder.path()), (std::set<std::string>{one, other})) << "round " << round;
    }
}

// RETROPC_RECORD names retropc-0000.gif, and a link waits at retropc-0001.gif: F12's
// recording takes neither.
TEST(RecordingFiles, F12TakesNoNameASettingOrALinkHolds) {
    test_support::TemporaryFolder folder;
    std::ofstream(folder.file("victim")) << "precious";
    fs::create_symlink("victim", folder.file("retropc-0001.gif"));
    F12Run run(folder.path(), {{"RETROPC_RECORD", "retropc-0000.gif"}});
    ASSERT_TRUE(run.saw("V - VGA"));
    run.ginger->type(f12);
    ASSERT_TRUE(run.saw("(F12 stops)"));
    run.ginger->type("v");
    ASSERT_TRUE(run.saw("\x1b[?1049h"));
    run.ginger->type(f12);
    ASSERT_TRUE(run.saw(" wrote retropc-0002.gif")) << run.ginger->seen();
    run.ginger->type("x");
    EXPECT_EQ(run.ginger->wait().exit_status, 0);
    EXPECT_EQ(contents(folder.file("victim")), "precious");
    EXPECT_EQ(whole_files_in(folder.path(), {"victim", "retropc-0001.gif"}),
              (std::set<std::string>{"victim", "retropc-0000.gif", "retropc-0001.gif", "retropc-0002.gif"}));
}

}  // namespace
