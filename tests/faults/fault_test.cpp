// SPDX-License-Identifier: MIT
// Fault runs of the built programs: a snapshot that cannot be written, standard output
// closed or gone, standard input not open, signals on a terminal, driver files replaced.
// Each checks what the run left behind: status, message, files, the terminal's settings.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "run_program.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::Child;
using test_support::Ended;
using test_support::ProgramRun;
using test_support::Stream;

const std::string sweep_keys = "7<Enter>x";  // modulus 7, then any key ends it

ProgramRun binomap(std::map<std::string, std::string> environment = {}) {
    return test_support::program_run("binomap", std::move(environment));
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Files in `folder` whose name holds `part`.
std::vector<std::string> files_with(const std::string& folder, const std::string& part) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const auto name = entry.path().filename().string();
        if (contains(name, part)) found.push_back(name);
    }
    return found;
}

// ------------------------------------------------------------ the snapshot cannot be written

// A folder that fills up after a few kilobytes: a small tmpfs, when this process may mount.
class FullFolder {
public:
    FullFolder() {
        if (::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, "size=16k") != 0) return;
        mounted_ = true;
        // Filled to the last byte, so that only a new name can be made, not written.
        std::ofstream filler(folder_.path() + "/filler", std::ios::binary);
        const std::string block(512, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    ~FullFolder() {
        if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;
    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] const std::string& path() const { return folder_.path(); }

private:
    test_support::TemporaryFolder folder_;
    bool mounted_ = false;
};

void expect_snapshot_refused(const Ended& ended, const std::string& path) {
    EXPECT_FALSE(ended.signalled);
    EXPECT_EQ(ended.exit_status, 1) << ended.standard_error;
    EXPECT_TRUE(contains(ended.standard_error, "binomap: snapshot not written: cannot write " + path))
        << ended.standard_error;
}

TEST(SnapshotFault, AMissingFolderIsAClearErrorAndLeavesNothing) {
    test_support::TemporaryFolder scratch;
    const std::string path = scratch.file("missing/shot.png");
    const auto ended = test_support::run_program(binomap({{"RETROPC_KEYS", sweep_keys}, {"RETROPC_SNAPSHOT", path}}));
    expect_snapshot_refused(ended, path);
    EXPECT_TRUE(contains(ended.standard_error, "No such file or directory"));
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

TEST(SnapshotFault, AFileWhereTheFolderShouldBeIsAClearError) {
    test_support::TemporaryFolder scratch;
    std::ofstream(scratch.file("plain")) << "x";
    const std::string path = scratch.file("plain/shot.png");
    const auto ended = test_support::run_program(binomap({{"RETROPC_KEYS", sweep_keys}, {"RETROPC_SNAPSHOT", path}}));
    expect_snapshot_refused(ended, path);
    EXPECT_TRUE(contains(ended.standard_error, "Not a directory"));
}

TEST(SnapshotFault, AReadOnlyFolderIsAClearErrorAndLeavesNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    test_support::TemporaryFolder scratch;
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0555), 0);
    const std::string path = scratch.file("shot.png");
    const auto ended = test_support::run_program(binomap({{"RETROPC_KEYS", sweep_keys}, {"RETROPC_SNAPSHOT", path}}));
    ::chmod(scratch.path().c_str(), 0755);
    expect_snapshot_refused(ended, path);
    EXPECT_TRUE(contains(ended.standard_error, "Permission denied"));
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

TEST(SnapshotFault, AFullDiskLeavesNoHalfWrittenPicture) {
    FullFolder full;
    if (!full.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here";
    const std::string path = full.path() + "/shot.png";
    const auto ended = test_support::run_program(binomap({{"RETROPC_KEYS", sweep_keys}, {"RETROPC_SNAPSHOT", path}}));
    expect_snapshot_refused(ended, path);
    EXPECT_TRUE(contains(ended.standard_error, "No space left on device"));
    EXPECT_EQ(files_with(full.path(), ""), std::vector<std::string>{"filler"});
}

TEST(SnapshotFault, AFullDiskLeavesNoHalfWrittenRecordingEither) {
    FullFolder full;
    if (!full.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here";
    ProgramRun run = test_support::program_run(
        "ginger", {{"RETROPC_KEYS", "v<wait:200000>x"}, {"RETROPC_RECORD", "run.gif"}, {"RETROPC_SNAPSHOT", "run.png"}});
    run.working_directory = full.path();
    const auto ended = test_support::run_program(run);
    EXPECT_EQ(ended.exit_status, 1);
    EXPECT_TRUE(contains(ended.standard_error, "recording not written: cannot write run.gif: No space left on device"))
        << ended.standard_error;
    EXPECT_TRUE(contains(ended.standard_error, "snapshot not written: cannot write run.png: No space left on device"))
        << ended.standard_error;
    EXPECT_EQ(files_with(full.path(), ""), std::vector<std::string>{"filler"});
}

TEST(SnapshotFault, AFullDeviceIsAClearError) {
    const auto ended = test_support::run_program(binomap({{"RETROPC_KEYS", sweep_keys}, {"RETROPC_SNAPSHOT", "/dev/full"}}));
    expect_snapshot_refused(ended, "/dev/full");
    EXPECT_TRUE(contains(ended.standard_error, "No space left on device"));
}

TEST(SnapshotFault, TheTerminalIsHandedBackBeforeTheError) {
    test_support::TemporaryFolder scratch;
    auto run = binomap({{"RETROPC_SNAPSHOT", scratch.file("missing/shot.png")}});
    Child program(run, Child::Terminal::pseudo);
    // Typed as a person would: the modulus at the prompt, a key once the picture is done.
    ASSERT_TRUE(program.wait_until([&] { return program.in_raw_mode() && program.asleep(); })) << "no prompt";
    program.type("7\r");
    ASSERT_TRUE(program.wait_until([&] { return program.typed_all_read() && program.asleep(); })) << "no picture";
    program.type("x");
    const auto ended = program.wait();
    EXPECT_EQ(ended.exit_status, 1);
    EXPECT_TRUE(contains(program.seen(), "snapshot not written")) << program.seen();
    EXPECT_TRUE(test_support::same_terminal_settings(program.settings(), program.settings_at_start()));
}

// ------------------------------------------------------------ standard output broken

struct OutputCase {
    const char* name;
    const char* program;
    const char* keys;
    Stream output;
    int status;            // what the run ends with
    const char* message;   // on standard error; "" for none
    bool pictured = true;  // a graphics screen was shown before the end, so a snapshot is written
};

std::ostream& operator<<(std::ostream& out, const OutputCase& c) { return out << c.name; }

class OutputFault : public testing::TestWithParam<OutputCase> {};

TEST_P(OutputFault, EndsCleanlyAndSaysSo) {
    const OutputCase& c = GetParam();
    test_support::TemporaryFolder scratch;
    ProgramRun run =
        test_support::program_run(c.program, {{"RETROPC_KEYS", c.keys}, {"RETROPC_SNAPSHOT", scratch.file("shot.png")}});
    run.output = c.output;
    const auto ended = test_support::run_program(run);
    EXPECT_FALSE(ended.timed_out);
    EXPECT_EQ(ended.exit_status, c.status) << ended.standard_error;
    if (*c.message != '\0') {
        EXPECT_TRUE(contains(ended.standard_error, c.message)) << ended.standard_error;
    } else {
        EXPECT_EQ(ended.standard_error, "");
    }
    // The picture is still written: the run itself went well, and a reader that quit ends
    // it through its normal end.
    if (c.pictured) {
        EXPECT_NO_THROW((void)test_support::read_snapshot(scratch.file("shot.png")));
        EXPECT_EQ(files_with(scratch.path(), ""), std::vector<std::string>{"shot.png"});
    } else {
        EXPECT_EQ(files_with(scratch.path(), ""), std::vector<std::string>{});
    }
}

// A closed or full standard output is reported at the end, with the system's reason, as a
// failed run; a reader that went away ends the writer through its normal end, then as any
// filter in a pipeline ends (SIGPIPE).
const OutputCase output_cases[] = {
    {"binomap_stdout_closed", "binomap", "7<Enter>x", Stream::closed, 1,
     "binomap: standard output: Bad file descriptor"},
    {"binomap_stdout_full", "binomap", "7<Enter>x", Stream::dev_full, 1,
     "binomap: standard output: No space left on device"},
    {"binomap_reader_gone", "binomap", "7<Enter>x", Stream::reader_gone, 128 + SIGPIPE, ""},
    {"ginger_stdout_closed", "ginger", "c<wait:2000>x", Stream::closed, 1, "ginger: standard output: Bad file descriptor"},
    {"ginger_stdout_full", "ginger", "c<wait:2000>x", Stream::dev_full, 1,
     "ginger: standard output: No space left on device"},
    {"ginger_reader_gone", "ginger", "c<wait:2000>x", Stream::reader_gone, 128 + SIGPIPE, ""},
    {"trivora_stdout_closed", "trivora", "2000<Enter>c<wait:100>x", Stream::closed, 1,
     "trivora: standard output: Bad file descriptor"},
    {"trivora_stdout_full", "trivora", "2000<Enter>c<wait:100>x", Stream::dev_full, 1,
     "trivora: standard output: No space left on device"},
    // Its banner is lost at once, and the end comes at the prompt, before any picture.
    {"trivora_reader_gone", "trivora", "2000<Enter>c<wait:100>x", Stream::reader_gone, 128 + SIGPIPE, "", false},
};
INSTANTIATE_TEST_SUITE_P(Programs, OutputFault, testing::ValuesIn(output_cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(OutputFault, AReaderGoneLeavesTheTerminalAsItWas) {
    // Typed at the terminal, output piped into something that has already quit.
    ProgramRun run = binomap();
    run.output = Stream::reader_gone;
    Child program(run, Child::Terminal::pseudo);
    const auto ended = program.wait();
    EXPECT_EQ(ended.exit_status, 128 + SIGPIPE);
    EXPECT_TRUE(test_support::same_terminal_settings(program.settings(), program.settings_at_start()));
}

// ------------------------------------------------------------ standard input not open

TEST(InputFault, BinomapWithNoStandardInputAtAllEndsAtOnce) {
    test_support::TemporaryFolder scratch;
    ProgramRun run = binomap({{"RETROPC_SNAPSHOT", scratch.file("shot.png")}});
    run.input = Stream::closed;
    const auto ended = test_support::run_program(run);
    EXPECT_FALSE(ended.timed_out);
    EXPECT_FALSE(ended.signalled);
    EXPECT_EQ(ended.exit_status, 0) << ended.standard_error;
    EXPECT_EQ(ended.standard_output, "Enter modulous\n");
    EXPECT_EQ(ended.standard_error, "");
    EXPECT_NO_THROW((void)test_support::read_snapshot(scratch.file("shot.png")));
}

TEST(InputFault, AScriptIsReadWhenStandardInputIsNotOpen) {
    ProgramRun run = test_support::program_run("ginger", {{"RETROPC_KEYS", "c<wait:500>x"}});
    run.input = Stream::closed;
    const auto ended = test_support::run_program(run);
    EXPECT_FALSE(ended.timed_out);
    EXPECT_EQ(ended.exit_status, 0) << ended.standard_error;
    EXPECT_TRUE(contains(ended.standard_output, "Select Video mode"));
}

// ------------------------------------------------------------ headless at a terminal

// Nothing shows the graphics screen, so what binomap's console writes there, and echoes
// of what is typed, go to the terminal: a person sees the prompt and the digits. The
// shell's prompt then starts on a line of its own.
TEST(HeadlessAtATerminal, BinomapPromptsAndEchoesTheDigits) {
    Child program(binomap(), Child::Terminal::pseudo);
    ASSERT_TRUE(program.wait_until([&] { return contains(program.seen(), "Enter modulous"); })) << program.seen();
    program.type("17");
    ASSERT_TRUE(program.wait_until([&] { return contains(program.seen(), "Enter modulous\r\n17"); })) << program.seen();
    program.type("\r");
    ASSERT_TRUE(program.wait_until([&] { return program.typed_all_read() && program.asleep(); }));
    program.type("x");
    const auto ended = program.wait();
    EXPECT_EQ(ended.exit_status, 0);
    EXPECT_TRUE(contains(program.seen(), "17\r\n")) << program.seen();
}

// ------------------------------------------------------------ signals on a terminal

// When the signal comes, told by what the program shows and where it sleeps, never by a
// time: the same moment on a fast machine, a slow one and one under load.
enum class Moment {
    at_once,           // straight after the start
    raw_mode_on,       // the keyboard's source has just made the terminal raw
    waiting,           // at a prompt: raw mode on, asleep, nothing typed
    menu_shown,        // the video-mode menu stands on the terminal
    typed_then_asleep, // `typed` at the prompt, read, and asleep again: a paced sweep, the last key
    typed_then_busy,   // `typed` at the menu, read, and 50 ms of processor time spent since: plotting
};

struct SignalCase {
    std::string name;
    const char* program;
    int signal_number;
    Moment moment;
    const char* typed;
    std::map<std::string, std::string> environment;
};

std::ostream& operator<<(std::ostream& out, const SignalCase& c) { return out << c.name; }

bool menu_shown(const Child& program) { return contains(program.seen(), "V - VGA"); }

// Brings the program to the case's moment; false if it never came there.
bool reach(Child& program, const SignalCase& c) {
    const auto waiting = [&] { return program.in_raw_mode() && program.asleep(); };
    switch (c.moment) {
        case Moment::at_once: return true;
        case Moment::raw_mode_on: return program.wait_until([&] { return program.in_raw_mode(); });
        case Moment::waiting: return program.wait_until(waiting);
        case Moment::menu_shown: return program.wait_until([&] { return menu_shown(program); });
        case Moment::typed_then_asleep:
            if (!program.wait_until(waiting)) return false;
            program.type(c.typed);
            return program.wait_until([&] { return program.typed_all_read() && program.asleep(); });
        case Moment::typed_then_busy: {
            if (!program.wait_until([&] { return menu_shown(program); })) return false;
            program.type(c.typed);
            if (!program.wait_until([&] { return program.typed_all_read(); })) return false;
            const auto read_at = program.processor_time();
            return program.wait_until([&] { return program.processor_time() >= read_at + 50ms; });
        }
    }
    return false;
}

class SignalOnTerminal : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalOnTerminal, LeavesTheTerminalAsItWas) {
    const SignalCase& c = GetParam();
    const ProgramRun run = test_support::program_run(c.program, c.environment);
    Child program(run, Child::Terminal::pseudo);
    ASSERT_TRUE(reach(program, c)) << "never came to the moment; seen: " << testing::PrintToString(program.seen());
    program.signal(c.signal_number);
    const auto ended = program.wait();
    EXPECT_FALSE(ended.timed_out);
    EXPECT_EQ(ended.exit_status, 128 + c.signal_number) << program.seen();
    EXPECT_TRUE(test_support::same_terminal_settings(program.settings(), program.settings_at_start())) << program.seen();
}

std::vector<SignalCase> signal_cases() {
    // A sweep of eleven seconds by the clock, so that the signal after the modulus is mid-sweep.
    const std::map<std::string, std::string> slow{{"RETROPC_SPEED", "1000"}};
    std::vector<SignalCase> cases;
    for (const auto& [signal_name, number] : {std::pair{"term", SIGTERM}, {"int", SIGINT}, {"hup", SIGHUP}}) {
        const std::string s = signal_name;
        const int signal_number = number;  // a lambda may not name a structured binding (clang 14)
        const auto add = [&](const std::string& moment_name, const char* program, Moment moment, const char* typed,
                             std::map<std::string, std::string> environment) {
            cases.push_back({std::string(program) + "_" + moment_name + "_" + s, program, signal_number, moment, typed,
                             std::move(environment)});
        };
        add("at_once", "binomap", Moment::at_once, "", {});
        add("starting", "binomap", Moment::raw_mode_on, "", {});
        add("at_the_prompt", "binomap", Moment::waiting, "", {});
        add("mid_sweep", "binomap", Moment::typed_then_asleep, "7\r", slow);
        add("at_the_last_key", "binomap", Moment::typed_then_asleep, "7\r", {});
        add("at_the_menu", "ginger", Moment::menu_shown, "", {});
        add("plotting", "ginger", Moment::typed_then_busy, "c", {});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Moments, SignalOnTerminal, testing::ValuesIn(signal_cases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// ------------------------------------------------------------ driver files replaced

class DriverFolder : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"CGA.BGI", "EGAVGA.BGI", "HERC.BGI", "PC3270.BGI"}) {
            fs::copy_file(test_support::program_folder() + "/" + name, folder_.file(name));
        }
        good_ = read(folder_.file("EGAVGA.BGI"));
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    [[nodiscard]] std::string driver() const { return folder_.file("EGAVGA.BGI"); }
    Ended run_binomap() {
        ProgramRun run = binomap({{"RETROPC_KEYS", sweep_keys}});
        run.working_directory = folder_.path();
        return test_support::run_program(run);
    }
    test_support::TemporaryFolder folder_;
    std::string good_;
};

struct Replacement {
    const char* name;
    std::function<void(const std::string& path, const std::string& good)> replace;
    const char* message;
};

TEST_F(DriverFolder, EachReplacementIsItsOwnGraphicsError) {
    const Replacement replacements[] = {
        {"garbage", [](const std::string& p, const std::string& g) { write(p, std::string(g.size(), '\x5a')); },
         "Invalid device driver file (EGAVGA.BGI)"},
        {"empty", [](const std::string& p, const std::string&) { write(p, ""); },
         "Invalid device driver file (EGAVGA.BGI)"},
        {"truncated", [](const std::string& p, const std::string& g) { write(p, g.substr(0, g.size() / 2)); },
         "Invalid device driver file (EGAVGA.BGI)"},
        {"another driver",
         [](const std::string& p, const std::string&) { write(p, read(fs::path(p).parent_path() / "CGA.BGI")); },
         "Invalid device driver file (EGAVGA.BGI)"},
        {"a folder", [](const std::string& p, const std::string&) { fs::create_directory(p); }, "Graphics I/O error"},
        {"a FIFO", [](const std::string& p, const std::string&) { ::mkfifo(p.c_str(), 0644); }, "Graphics I/O error"},
        {"a device", [](const std::string& p, const std::string&) { fs::create_symlink("/dev/zero", p); },
         "Graphics I/O error"},
        {"gone", [](const std::string&, const std::string&) {}, "Device driver file not found (EGAVGA.BGI)"},
    };
    for (const auto& r : replacements) {
        fs::remove_all(driver());
        r.replace(driver(), good_);
        const auto ended = run_binomap();
        EXPECT_FALSE(ended.signalled) << r.name;
        EXPECT_FALSE(ended.timed_out) << r.name;
        EXPECT_EQ(ended.exit_status, 1) << r.name;
        EXPECT_TRUE(contains(ended.standard_output, std::string("Graphics error: ") + r.message))
            << r.name << ": " << ended.standard_output;
    }
}

TEST_F(DriverFolder, ReplacedWhileBinomapStartsItLoadsOneWholeOrRefusesIt) {
    // A writer keeps swapping the file for garbage, a folder and back, by rename and in place.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const std::string staging = driver() + ".new";
        for (unsigned round = 0; !stop; ++round) {
            fs::remove_all(staging);
            switch (round % 4) {
            case 0: write(staging, good_); break;
            case 1: write(staging, std::string(good_.size(), '\x01')); break;
            case 2: fs::create_directory(staging); break;
            default: write(driver(), good_.substr(0, round % good_.size())); continue;  // in place
            }
            std::error_code error;
            fs::remove_all(driver(), error);
            fs::rename(staging, driver(), error);
            std::this_thread::sleep_for(200us);
        }
    });
    int loaded = 0;
    for (int i = 0; i < 40; ++i) {
        const auto ended = run_binomap();
        EXPECT_FALSE(ended.signalled);
        EXPECT_FALSE(ended.timed_out);
        if (ended.exit_status == 0) {
            ++loaded;
            continue;
        }
        EXPECT_EQ(ended.exit_status, 1);
        const bool known = contains(ended.standard_output, "Invalid device driver file (EGAVGA.BGI)") ||
                           contains(ended.standard_output, "Graphics I/O error") ||
                           contains(ended.standard_output, "Device driver file not found (EGAVGA.BGI)");
        EXPECT_TRUE(known) << ended.standard_output << ended.standard_error;
    }
    stop = true;
    writer.join();
    RecordProperty("loaded", loaded);
}

}  // namespace
