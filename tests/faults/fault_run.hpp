// Runs a built program with its standard streams broken on purpose (closed, a pipe whose
// reader is gone, a pseudo-terminal) and, on a pseudo-terminal, signals it mid-run.
// For the fault tests only; ordinary end-to-end runs use run_program.hpp.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>

namespace faults {

enum class Stream {
    captured,     // a pipe read by the test (standard input: the given bytes)
    closed,       // the descriptor is not open at all
    reader_gone,  // standard output: a pipe whose reading end was closed before the start
    dev_full,     // standard output: /dev/full
};

struct Run {
    std::string program;  // name in the program folder
    std::string folder;   // working folder; empty: the program folder
    std::map<std::string, std::string> environment;  // added to PATH, HOME, RETROPC_DISPLAY=headless
    Stream input = Stream::captured;
    std::string input_bytes;
    Stream output = Stream::captured;
    std::chrono::seconds timeout{30};
};

struct Ended {
    int exit_status = -1;  // the status, or 128 + signal
    bool signalled = false;
    bool timed_out = false;
    std::string standard_output;
    std::string standard_error;
};

[[nodiscard]] Ended run(const Run& run);

// A program whose standard streams are the slave side of a pseudo-terminal, in its own
// session with that terminal as its controlling one; with `output` reader_gone, standard
// output is a pipe whose reader has quit instead.
class PtyProgram {
public:
    explicit PtyProgram(const Run& run);
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // The terminal's settings as the test sees them from the slave side: now, and as they
    // were before the program started (read before the fork, so never the program's own).
    [[nodiscard]] termios settings() const;
    [[nodiscard]] const termios& settings_at_start() const { return at_start_; }
    void type(const std::string& bytes);
    void signal(int signal_number);
    // Reads what the program writes until `time` passes or it ends.
    void drain_for(std::chrono::milliseconds time);
    // Waits for the end; the status as in Ended.
    [[nodiscard]] Ended wait(std::chrono::seconds timeout = std::chrono::seconds(20));

    // Reads what the program writes until `condition` holds; false if it did not within
    // `deadline`, which is generous: a moment the test waits for comes on any machine.
    [[nodiscard]] bool wait_until(const std::function<bool()>& condition,
                                  std::chrono::seconds deadline = std::chrono::seconds(30));
    // What the test can see of where the program is, without a clock:
    [[nodiscard]] bool in_raw_mode() const;      // the keyboard's source has set the terminal up
    [[nodiscard]] bool typed_all_read() const;   // nothing typed is left for the program to read
    [[nodiscard]] bool asleep() const;           // sleeping in the kernel: a wait for input, or a pace
    [[nodiscard]] std::chrono::milliseconds processor_time() const;  // user and system, so far
    [[nodiscard]] const std::string& seen() const { return seen_; }

private:
    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;
    termios at_start_{};
    bool reaped_ = false;
    std::string seen_;
};

[[nodiscard]] bool same_terminal_settings(const termios& a, const termios& b);

}  // namespace faults
