/*
 * Starts a child program with chosen standard streams and gathers its output and exit status, in
 * one of two ways. run() is a single call: it makes pipes, forks, writes the input, polls the
 * outputs until they close or the deadline passes, then reaps the child. PtyProgram keeps the
 * child alive on a pseudo-terminal between calls, so a test can type, signal and look at it;
 * drain_for() gathers output into seen_, and wait() reaps the child. Both build the environment
 * before the fork and end the child's side in exec_program().
 */
#include "fault_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "run_program.hpp"

namespace faults {
namespace {

using Clock = std::chrono::steady_clock;

// The child gets only these variables, not the caller's own environment. The map keeps one value
// per name, so an entry in run.environment replaces a default such as HOME.
std::vector<std::string> environment_of(const Run& run) {
    std::map<std::string, std::string> variables{
        {"PATH", "/usr/bin:/bin"}, {"HOME", "/tmp"}, {"RETROPC_DISPLAY", "headless"}};
    for (const auto& [name, value] : run.environment) variables[name] = value;
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
    return entries;
}

// In the child, after its descriptors are in place.
[[noreturn]] void exec_program(const Run& run, std::vector<std::string>& entries) {
    const std::string folder = run.folder.empty() ? test_support::program_folder() : run.folder;
    // _exit skips the exit handlers and stream buffers copied from the parent by the fork. 126
    // means the working folder could not be entered, 127 that the program could not be started.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    // envp only points into entries, so entries must stay unchanged until execve. SIGPIPE goes
    // back to its default below because an ignored signal stays ignored across execve, and run()
    // ignores it in the parent.
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = test_support::program_folder() + "/" + run.program;
    char* argv[] = {program.data(), nullptr};
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(program.c_str(), argv, envp.data());
    ::_exit(127);
}

// Puts `fd` at `target`, or leaves `target` closed when fd is -1.
void place(int fd, int target) {
    if (fd < 0) {
        ::close(target);
    } else if (fd != target) {
        ::dup2(fd, target);
        ::close(fd);
    }
}

void make_pipe(int ends[2]) {
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
}

// The fields of /proc/PID/stat after the command name, which may hold spaces: the state
// first; "" when the process is gone.
std::vector<std::string> stat_fields(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string line{std::istreambuf_iterator<char>(in), {}};
    // The last ')' ends the name even if the name holds one itself: "42 (a) b) S 1" gives "S",
    // "1".
    const auto name_end = line.rfind(')');
    if (name_end == std::string::npos) return {};
    std::istringstream rest(line.substr(name_end + 1));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

// A child killed by SIGTERM (15) gives 143. A program may also exit with 143 by itself; only
// signalled tells the two apart.
int status_of(int status, bool& signalled) {
    signalled = WIFSIGNALED(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

Ended run(const Run& run) {
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2];
    if (run.input == Stream::captured) make_pipe(in);
    if (run.output == Stream::captured || run.output == Stream::reader_gone) make_pipe(out);
    make_pipe(err);
    if (run.output == Stream::reader_gone) {
        ::close(out[0]);
        // Marks the end as closed, so that it is not polled below.
        out[0] = -1;
    }
    const int full = run.output == Stream::dev_full ? ::open("/dev/full", O_WRONLY | O_CLOEXEC) : -1;
    auto entries = environment_of(run);
    ::signal(SIGPIPE, SIG_IGN);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork");
    if (child == 0) {
        // Higher descriptors first, so that closing 0 or 1 cannot be undone by a dup.
        ::dup2(err[1], STDERR_FILENO);
        // dup gives a copy without close-on-exec, so the stream survives execve even if the copy
        // already has the target's number and place() leaves it alone.
        place(run.output == Stream::dev_full ? ::dup(full) : run.output == Stream::closed ? -1 : ::dup(out[1]),
              STDOUT_FILENO);
        place(run.input == Stream::captured ? ::dup(in[0]) : -1, STDIN_FILENO);
        exec_program(run, entries);
    }
    // The parent must drop its copies of the writing ends, or the reads below would never see the
    // end of the output and the loop would run to the deadline.
    for (int fd : {in[0], out[1], err[1], full}) {
        if (fd >= 0) ::close(fd);
    }
    if (in[1] >= 0) {
        // Small inputs only: they fit in the pipe, so writing them at once cannot block.
        const ssize_t written = ::write(in[1], run.input_bytes.data(), run.input_bytes.size());
        (void)written;
        ::close(in[1]);
    }
    Ended ended;
    const auto deadline = Clock::now() + run.timeout;
    // Both pipes are polled together, so the child cannot stall on one full pipe while the parent
    // waits on the other.
    std::vector<pollfd> reading;
    if (out[0] >= 0) reading.push_back({out[0], POLLIN, 0});
    reading.push_back({err[0], POLLIN, 0});
    std::size_t open_count = reading.size();
    while (open_count > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            ended.timed_out = true;
            ::kill(child, SIGKILL);
            break;
        }
        ::poll(reading.data(), reading.size(), static_cast<int>(left));
        for (auto& entry : reading) {
            // A pipe whose writers have closed may report POLLHUP without POLLIN; the read then
            // returns 0 and the entry is retired. poll skips entries whose fd is -1.
            if (entry.fd < 0 || (entry.revents & (POLLIN | POLLHUP)) == 0) continue;
            char buffer[65536];
            const ssize_t count = ::read(entry.fd, buffer, sizeof buffer);
            if (count > 0) {
                (entry.fd == err[0] ? ended.standard_error : ended.standard_output)
                    .append(buffer, static_cast<std::size_t>(count));
            } else {
                ::close(entry.fd);
                entry.fd = -1;
                --open_count;
            }
        }
    }
    // Only a timeout leaves descriptors open here.
    for (const auto& entry : reading) {
        if (entry.fd >= 0) ::close(entry.fd);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ended.exit_status = status_of(status, ended.signalled);
    return ended;
}

// The parent keeps the slave side open too, so the settings can still be read after the child has
// ended.
PtyProgram::PtyProgram(const Run& run) {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    }
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    if (::tcgetattr(slave_, &at_start_) != 0) throw std::runtime_error("tcgetattr");
    int gone[2] = {-1, -1};
    if (run.output == Stream::reader_gone) {
        make_pipe(gone);
        ::close(gone[0]);
    }
    auto entries = environment_of(run);
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork");
    if (child_ == 0) {
        ::setsid();
        ::ioctl(slave_, TIOCSCTTY, 0);
        for (int target : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(slave_, target);
        // Must follow the loop above, which points standard output at the terminal.
        if (gone[1] >= 0) ::dup2(gone[1], STDOUT_FILENO);  // output piped into a reader that quit
        if (slave_ > STDERR_FILENO) ::close(slave_);
        exec_program(run, entries);
    }
    if (gone[1] >= 0) ::close(gone[1]);
}

PtyProgram::~PtyProgram() {
    // Once reaped, the process number may belong to another process, so it must not be signalled.
    if (!reaped_ && child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    ::close(master_);
    ::close(slave_);
}

termios PtyProgram::settings() const {
    termios now{};
    if (::tcgetattr(slave_, &now) != 0) throw std::runtime_error("tcgetattr");
    return now;
}

void PtyProgram::type(const std::string& bytes) {
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    (void)written;
}

void PtyProgram::signal(int signal_number) { ::kill(child_, signal_number); }

void PtyProgram::drain_for(std::chrono::milliseconds time) {
    const auto until = Clock::now() + time;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd request{master_, POLLIN, 0};
        // After the time is up the timeout is 0: output already waiting is still read, and the
        // first poll that finds none returns.
        if (::poll(&request, 1, static_cast<int>(left > 0 ? left : 0)) <= 0) return;
        char buffer[4096];
        const ssize_t count = ::read(master_, buffer, sizeof buffer);
        if (count <= 0) return;
        seen_.append(buffer, static_cast<std::size_t>(count));
    }
}

Ended PtyProgram::wait(std::chrono::seconds timeout) {
    Ended ended;
    const auto deadline = Clock::now() + timeout;
    int status = 0;
    for (;;) {
        // WNOHANG lets the loop keep draining while the child runs; otherwise a child filling the
        // terminal's buffer would block and never end.
        const pid_t done = ::waitpid(child_, &status, WNOHANG);
        if (done == child_) break;
        if (Clock::now() > deadline) {
            ended.timed_out = true;
            ::kill(child_, SIGKILL);
            ::waitpid(child_, &status, 0);
            break;
        }
        drain_for(std::chrono::milliseconds(5));
    }
    reaped_ = true;
    // Picks up what was written between the last drain and the end.
    drain_for(std::chrono::milliseconds(0));
    ended.exit_status = status_of(status, ended.signalled);
    // Holds everything seen since the start, not just during this call. standard_error stays
    // empty, as that stream shares the terminal.
    ended.standard_output = seen_;
    return ended;
}

bool PtyProgram::wait_until(const std::function<bool()>& condition, std::chrono::seconds deadline) {
    const auto until = Clock::now() + deadline;
    // The condition is tested before any reading, so one that already holds returns at once.
    // Draining between tests lets conditions on seen() come true.
    while (!condition()) {
        if (Clock::now() > until) return false;
        drain_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool PtyProgram::in_raw_mode() const { return (settings().c_lflag & ICANON) == 0; }

bool PtyProgram::typed_all_read() const {
    int unread = 0;
    return ::ioctl(slave_, FIONREAD, &unread) == 0 && unread == 0;
}

bool PtyProgram::asleep() const {
    const auto fields = stat_fields(child_);
    // A process that has ended but is not yet reaped has state Z, so it does not count as asleep.
    return !fields.empty() && fields[0] == "S";
}

std::chrono::milliseconds PtyProgram::processor_time() const {
    // utime and stime, the 14th and 15th fields of the line, in clock ticks.
    const auto fields = stat_fields(child_);
    // The state is field 3 of the line and index 0 here, so fields 14 and 15 are at 11 and 12, and
    // 13 entries are needed. At 100 ticks a second, 5 ticks give 50 ms.
    if (fields.size() < 13) return {};
    const long ticks = std::stol(fields[11]) + std::stol(fields[12]);
    return std::chrono::milliseconds(ticks * 1000 / ::sysconf(_SC_CLK_TCK));
}

// Compared member by member, since a memcmp of the whole structure could also compare padding
// bytes.
bool same_terminal_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace faults
