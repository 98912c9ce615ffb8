// SPDX-License-Identifier: MIT
#include "run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

// Runs a program as a child process on pipes or on a pseudo-terminal, feeds it input, gathers its
// output and reports how it ended. The Child constructor forks, and after that pump reads the
// output and feeds a piped input; wait, wait_until and drain_for are loops around it. A descriptor
// of -1 stands for a closed stream, and on a terminal input and output share one descriptor, so it
// must be closed once. The exit status is collected through reap, after which the process id must
// not be used for waiting or killing, since the system may give it to another process.
std::vector<std::string> environment_of(const ProgramRun& run) {
    // The child sees these two defaults and the run's own variables, which win over them, and
    // nothing of the test's environment.
    std::map<std::string, std::string> variables{{"PATH", "/usr/bin:/bin"}, {"HOME", "/tmp"}};
    for (const auto& [name, value] : run.environment) variables[name] = value;
    std::vector<std::string> entries;
    entries.reserve(variables.size());
    for (const auto& [name, value] : variables) entries.push_back(name + '=' + value);
    return entries;
}

// A bare name is looked up in program_folder(). A relative path with a slash is kept and resolved
// after the change of folder, so it counts from the run's working directory.
std::string path_of(const std::string& program) {
    return program.find('/') == std::string::npos ? program_folder() + "/" + program : program;
}

// Close-on-exec keeps the child from inheriting stray ends. If it held the writing end of its own
// input, it would never see the end of that input. The copies dup2 makes do not carry the flag and
// survive.
void make_pipe(int ends[2]) {
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
}

// Setting the descriptor to -1 makes a second close harmless, also if the number has been given
// out again.
void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// In the child: puts `fd` at `target`, or leaves `target` closed when fd is -1.
void place(int fd, int target) {
    if (fd < 0) {
        ::close(target);
    } else if (fd != target) {
        ::dup2(fd, target);
    }
}

// In the child, its descriptors in place: the program as a user's shell would start it.
[[noreturn]] void exec_program(const ProgramRun& run, const std::string& path, std::vector<std::string>& entries) {
    // _exit is used because exit would run the test's own exit handlers and flush its buffers a
    // second time. As in a shell, 127 means the program could not be started.
    if (!run.working_directory.empty() && ::chdir(run.working_directory.c_str()) != 0) ::_exit(126);
    std::vector<char*> envp;
    envp.reserve(entries.size() + 1);
    // envp points into the entries, so these must stay unchanged until execve, and the list has to
    // end with a null pointer.
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = path;
    // The program gets no arguments beyond its name. SIGPIPE goes back to its default below
    // because an ignored signal stays ignored across exec, and the constructor ignores it.
    char* argv[] = {program.data(), nullptr};
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(program.c_str(), argv, envp.data());
    ::_exit(127);
}

// The fields of /proc/PID/stat after the command name, which may hold spaces: the state
// first; none when the process is gone.
std::vector<std::string> stat_fields(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string line{std::istreambuf_iterator<char>(in), {}};
    // The last closing parenthesis is the one to look for, since the command name may contain some
    // itself.
    const auto name_end = line.rfind(')');
    if (name_end == std::string::npos) return {};
    std::istringstream rest(line.substr(name_end + 1));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

}  // namespace

Child::Child(const ProgramRun& run, Terminal terminal) {
    // A reader that quits must not end the test with it.
    ::signal(SIGPIPE, SIG_IGN);
    if (terminal == Terminal::pseudo) {
        start_on_terminal(run);
    } else {
        start_with_pipes(run);
    }
}

void Child::start_with_pipes(const ProgramRun& run) {
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    int null_input = -1;
    // With text to give, the input is a pipe; without it, the child reads from /dev/null and sees
    // the end at once.
    if (run.input == Stream::captured && run.standard_input) {
        make_pipe(in);
        pending_input_ = *run.standard_input;
    } else if (run.input == Stream::captured) {
        null_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    if (run.output == Stream::captured || run.output == Stream::reader_gone) make_pipe(out);
    if (run.output == Stream::reader_gone) close_fd(out[0]);
    const int full = run.output == Stream::dev_full ? ::open("/dev/full", O_WRONLY | O_CLOEXEC) : -1;
    make_pipe(err);
    // Prepared before the fork, so a failure here throws in the test and not in a second copy of
    // it.
    auto entries = environment_of(run);
    const std::string path = path_of(run.program);
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork");
    if (child_ == 0) {
        // Higher descriptors first, so that closing 0 or 1 cannot be undone by a dup.
        ::dup2(err[1], STDERR_FILENO);
        // For reader_gone this is a pipe whose reading end is already closed, so the child's first
        // write to it fails or kills it with SIGPIPE.
        place(run.output == Stream::dev_full ? full : run.output == Stream::closed ? -1 : out[1], STDOUT_FILENO);
        place(in[0] >= 0 ? in[0] : null_input, STDIN_FILENO);
        exec_program(run, path, entries);
    }
    // The parent has to drop its copies of the child's ends. As long as it held the writing ends
    // of output and error, reading them would never reach the end of the stream.
    for (int fd : {in[0], out[1], err[1], full, null_input}) {
        if (fd >= 0) ::close(fd);
    }
    input_fd_ = in[1];
    output_fd_ = out[0];
    error_fd_ = err[0];
    // Non-blocking, because a blocking write larger than the pipe's room would stop the test while
    // the child may itself be waiting for its output to be read. Empty input closes the pipe now,
    // which the child sees as end of file.
    if (input_fd_ >= 0) {
        ::fcntl(input_fd_, F_SETFL, ::fcntl(input_fd_, F_GETFL) | O_NONBLOCK);
        if (pending_input_.empty()) close_fd(input_fd_);
    }
}

void Child::start_on_terminal(const ProgramRun& run) {
    int master = -1;
    // The parent keeps the child's side open as well: settings() and typed_all_read() ask through
    // it, and terminal_slave_ >= 0 is how type and pump recognise a terminal.
    if (::openpty(&master, &terminal_slave_, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(terminal_slave_, F_SETFD, FD_CLOEXEC);
    // Taken before the fork, so these are the settings before the program could change them.
    if (::tcgetattr(terminal_slave_, &at_start_) != 0) throw std::runtime_error("tcgetattr");
    int gone[2] = {-1, -1};
    if (run.output == Stream::reader_gone) {
        make_pipe(gone);
        close_fd(gone[0]);
    }
    auto entries = environment_of(run);
    const std::string path = path_of(run.program);
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork");
    // setsid gives the child a session without a terminal, which TIOCSCTTY requires before it can
    // make this one the controlling terminal. Without that, a typed Ctrl-C would not reach the
    // program as a signal.
    if (child_ == 0) {
        ::setsid();
        ::ioctl(terminal_slave_, TIOCSCTTY, 0);
        for (int target : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(terminal_slave_, target);
        if (gone[1] >= 0) ::dup2(gone[1], STDOUT_FILENO);  // output piped into a reader that quit
        exec_program(run, path, entries);
    }
    close_fd(gone[1]);
    // Both names stand for the one master descriptor. Standard error goes to the terminal too, so
    // it arrives mixed into the output.
    input_fd_ = master;
    output_fd_ = master;
}

Child::~Child() {
    // A child that was not waited for is killed and collected, so neither a running program nor a
    // zombie outlives the test.
    if (!reaped_ && child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    if (input_fd_ != output_fd_) close_fd(input_fd_);
    close_fd(output_fd_);
    close_fd(error_fd_);
    close_fd(terminal_slave_);
}

void Child::type(const std::string& bytes) {
    // A terminal takes the bytes at once, as from a keyboard. For a pipe they are queued, and the
    // pump with no waiting time sends what fits now.
    if (terminal_slave_ >= 0) {
        const ssize_t written = ::write(input_fd_, bytes.data(), bytes.size());
        (void)written;
        return;
    }
    pending_input_ += bytes;
    (void)pump(std::chrono::milliseconds(0));
}

void Child::signal(int signal_number) const { ::kill(child_, signal_number); }

void Child::reap(int status) {
    reaped_ = true;
    status_ = status;
}

bool Child::running() {
    if (reaped_) return false;
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child runs, and its process id once it has ended.
    if (::waitpid(child_, &status, WNOHANG) == child_) reap(status);
    return !reaped_;
}

// One round of reading and writing that sleeps at most `wait`. False means there was nothing left
// to watch, in which case it has not slept either; a timeout still gives true. wake_fd just cuts
// the sleep short and is not read.
bool Child::pump(std::chrono::milliseconds wait, int wake_fd) {
    // The input is watched only while something is pending. A pipe with room is always writable
    // and would turn the waiting loops into busy ones.
    const bool pipe_input = terminal_slave_ < 0 && input_fd_ >= 0 && !pending_input_.empty();
    std::vector<pollfd> fds;
    if (output_fd_ >= 0) fds.push_back({output_fd_, POLLIN, 0});
    if (error_fd_ >= 0) fds.push_back({error_fd_, POLLIN, 0});
    if (pipe_input) fds.push_back({input_fd_, POLLOUT, 0});
    if (wake_fd >= 0) fds.push_back({wake_fd, POLLIN, 0});
    if (fds.empty()) return false;
    if (::poll(fds.data(), fds.size(), static_cast<int>(wait.count())) <= 0) return true;
    for (const pollfd& entry : fds) {
        // revents also reports hang-ups and errors that were not asked for, and the read below
        // turns these into the end of the stream.
        if (entry.revents == 0 || entry.fd == wake_fd) continue;
        if (entry.fd == input_fd_ && pipe_input) {
            const ssize_t sent = ::write(input_fd_, pending_input_.data(), pending_input_.size());
            // A pipe may take only part of the text; the rest stays queued for the next round.
            if (sent > 0) pending_input_.erase(0, static_cast<std::size_t>(sent));
            // Any error but EAGAIN, such as EPIPE from a child that closed its input, drops the
            // rest.
            if ((sent < 0 && errno != EAGAIN) || pending_input_.empty()) {
                pending_input_.clear();
                close_fd(input_fd_);  // all given: the end of its input
            }
            continue;
        }
        char buffer[65536];
        const ssize_t count = ::read(entry.fd, buffer, sizeof buffer);
        if (count > 0) {
            (entry.fd == error_fd_ ? error_ : output_).append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EAGAIN) {
            // The end of the stream; on a terminal, one that nobody holds open any more.
            if (entry.fd == output_fd_ && terminal_slave_ >= 0) input_fd_ = -1;
            (entry.fd == error_fd_ ? error_fd_ : output_fd_) = -1;
            ::close(entry.fd);
        }
    }
    return true;
}

void Child::drain_for(std::chrono::milliseconds time) {
    const auto until = Clock::now() + time;
    // The body runs first, so even a time of 0 picks up what is ready.
    do {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (!pump(std::max(left, std::chrono::milliseconds(0)))) return;
    } while (Clock::now() < until);
}

// The condition is tested before the deadline, so one that already holds gives true even with a
// deadline of 0. The slices of 5 ms have it tested again while the child is silent.
bool Child::wait_until(const std::function<bool()>& condition, std::chrono::seconds deadline) {
    const auto until = Clock::now() + deadline;
    while (!condition()) {
        if (Clock::now() > until) return false;
        if (!pump(std::chrono::milliseconds(5))) ::poll(nullptr, 0, 5);  // nothing to read: a look every 5 ms
    }
    return true;
}

// Sleeps on the process's descriptor as well, so the end is seen the moment it comes.
Ended Child::wait(std::chrono::seconds timeout) {
    Ended ended;
    const auto deadline = Clock::now() + timeout;
    // A process descriptor becomes readable when the process ends, which wakes the poll in pump.
    // It is -1 where the kernel has no such call.
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, child_, 0));
    while (running()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Out of time: the child is killed and then waited for without WNOHANG, so there is a
        // status to report, and the output so far is still collected.
        if (left.count() <= 0) {
            ended.timed_out = true;
            ::kill(child_, SIGKILL);
            int status = 0;
            ::waitpid(child_, &status, 0);
            reap(status);
            break;
        }
        // Without a process descriptor, a look every 5 ms.
        const auto slice = std::min(left, std::chrono::milliseconds(process >= 0 ? 1000 : 5));
        if (!pump(slice, process)) ::poll(nullptr, 0, static_cast<int>(slice.count()));
    }
    if (process >= 0) ::close(process);
    // What it wrote before it ended; a terminal gives no end of file while this side holds it.
    for (;;) {
        // poll skips negative descriptors, so closed streams drop out by themselves, and the loop
        // ends when nothing is ready.
        pollfd more[2] = {{output_fd_, POLLIN, 0}, {error_fd_, POLLIN, 0}};
        if (::poll(more, 2, 0) <= 0 || !pump(std::chrono::milliseconds(0))) break;
    }
    ended.signalled = WIFSIGNALED(status_);
    // A death by signal is reported the way shells do it: SIGKILL, number 9, gives 137.
    ended.exit_status = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    ended.standard_output = output_;
    ended.standard_error = error_;
    return ended;
}

bool Child::asleep() const {
    // State S is a sleep that a signal can interrupt, as when a program waits for input or a
    // timer.
    const auto fields = stat_fields(child_);
    return !fields.empty() && fields[0] == "S";
}

std::chrono::milliseconds Child::processor_time() const {
    // utime and stime, the 14th and 15th fields of the line, in clock ticks.
    const auto fields = stat_fields(child_);
    // The fields start with the third of the line, so the 14th and 15th are at 11 and 12 and at
    // least 13 are needed. A process that is gone gives 0.
    if (fields.size() < 13) return {};
    const long ticks = std::stol(fields[11]) + std::stol(fields[12]);
    // With 100 ticks a second, 25 ticks are 25 * 1000 / 100 = 250 ms.
    return std::chrono::milliseconds(ticks * 1000 / ::sysconf(_SC_CLK_TCK));
}

std::uintmax_t Child::bytes_being_written(const std::string& folder) const {
    namespace fs = std::filesystem;
    std::uintmax_t bytes = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(child_) + "/fd", error)) {
        const auto target = fs::read_symlink(entry.path(), error).string();
        // The added slash keeps /tmp/a from matching files in /tmp/ab. A descriptor closed since
        // the listing gives an error and is left out.
        if (error || !target.starts_with(folder + "/")) continue;
        const auto size = fs::file_size(entry.path(), error);  // the open file, named or not
        if (!error) bytes += size;
    }
    return bytes;
}

termios Child::settings() const {
    termios now{};
    // Works for a child on a terminal; with pipes there is no terminal to ask and this throws.
    if (::tcgetattr(terminal_slave_, &now) != 0) throw std::runtime_error("tcgetattr");
    return now;
}

// With ICANON off, typed bytes reach the program without waiting for the end of a line.
bool Child::in_raw_mode() const { return (settings().c_lflag & ICANON) == 0; }

bool Child::typed_all_read() const {
    // Counts the bytes that wait on the child's side of the terminal; a failed query gives false,
    // not "all read".
    int unread = 0;
    return ::ioctl(terminal_slave_, FIONREAD, &unread) == 0 && unread == 0;
}

ProgramRun program_run(std::string program, std::map<std::string, std::string> environment) {
    ProgramRun run;
    run.program = std::move(program);
    run.working_directory = program_folder();
    run.environment = std::move(environment);
    // emplace does not replace an existing entry, so a display named by the caller stays.
    run.environment.emplace("RETROPC_DISPLAY", "headless");
    // Empty but present, so a captured input becomes a pipe that is closed at once.
    run.standard_input = "";
    return run;
}

// Unlike program_run, it adds no display variable and leaves standard_input as ProgramRun has it.
ProgramRun run_in(std::string program, std::map<std::string, std::string> environment, std::string folder) {
    ProgramRun run;
    run.program = std::move(program);
    run.environment = std::move(environment);
    run.working_directory = std::move(folder);
    return run;
}

Ended run_program(const ProgramRun& run) {
    Child child(run);
    // After wait the child has been reaped, so its destructor just closes descriptors.
    return child.wait(run.timeout);
}

bool same_terminal_settings(const termios& a, const termios& b) {
    // Compares the four flag words and the control characters; other members, such as line speeds
    // kept separately, do not count.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string program_folder() { return RETROPC_PROGRAM_FOLDER; }

pc::DecodedImage read_snapshot(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("no snapshot at " + path);
    return pc::decode_png({std::istreambuf_iterator<char>(in), {}});
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "retropc-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so it needs a writable
    // string, and the pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The overload with an error code does not throw on file system errors, which matters in a
    // destructor.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
